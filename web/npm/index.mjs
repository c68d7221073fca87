// The package as an ES module: the CommonJS module's calls, named and as the default.
import qzt38 from './index.cjs';

export const {
  encode, decode, check, encodeLines, decodeLines, checkLines, INVALID_INPUT_TEXT, UNACCEPTABLE_INPUT_PREFIX, version,
} = qzt38;
export default qzt38;
