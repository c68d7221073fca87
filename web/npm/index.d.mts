export { encode, decode, encodeLines, decodeLines, version } from './index.cjs';
import * as qzt38 from './index.cjs';
export default qzt38;
