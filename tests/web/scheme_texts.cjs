'use strict';
// The scheme's characters and the refusal texts, written out here as
// literals so that the tests never take an expected text from the engine
// under test.
const UNACCEPTABLE_PREFIX = 'Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: ';

module.exports = {
  ALPHANUM: '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz',
  ESCAPABLE: 'x0oO1lLiI5sS2zZ',
  ALLOWED: '346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwy',
  ESC_CHAR: 'x',
  INVALID_INPUT: 'pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p',
  UNACCEPTABLE_PREFIX,
  // The unacceptable-input text naming `schemeID`.
  unacceptable: (schemeID) => UNACCEPTABLE_PREFIX + schemeID,
};
