export {
  encode, decode, check, encodeLines, decodeLines, checkLines, INVALID_INPUT_TEXT, UNACCEPTABLE_INPUT_PREFIX, version,
} from './index.cjs';
export type { CheckedLines } from './index.cjs';
import * as qzt38 from './index.cjs';
export default qzt38;
