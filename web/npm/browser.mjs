// The package as an ES module in browsers: browser.cjs's calls, named and as the default.
import qzt38 from './browser.cjs';

export const {
  encode, decode, check, encodeLines, decodeLines, checkLines, INVALID_INPUT_TEXT, UNACCEPTABLE_INPUT_PREFIX, version,
} = qzt38;
export default qzt38;
