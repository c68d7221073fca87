'use strict';
// The scheme's characters and message texts as the core's tests write them
// out (tests/support/shared_texts.h), so that these tests share one copy.
const fs = require('node:fs');

function readSharedTexts(header) {
  const source = fs.readFileSync(header, 'utf8');
  const texts = {};
  const views = /inline constexpr std::string_view (\w+) =\s*((?:"(?:[^"\\]|\\.)*"\s*)+);/g;
  for (const [, name, literals] of source.matchAll(views)) {
    texts[name] = [...literals.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => JSON.parse(`"${m[1]}"`)).join('');
  }
  for (const [, name, character] of source.matchAll(/inline constexpr char (\w+) = '(.)';/g)) {
    texts[name] = character;
  }
  for (const name of ['kAlphaNum', 'kEscapable', 'kAllowed', 'kEscChar', 'kInvalidInput', 'kUnacceptablePrefix']) {
    if (!texts[name]) throw new Error(`${header} holds no ${name}`);
  }
  return texts;
}

module.exports = { readSharedTexts };
