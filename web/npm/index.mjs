// The package as an ES module: the CommonJS module's calls, named and as the default.
import qzt38 from './index.cjs';

export const { encode, decode, encodeLines, decodeLines, version } = qzt38;
export default qzt38;
