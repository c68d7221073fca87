/** The less-ambiguous text of `text`, or the invalid-input text when it holds anything but ASCII letters and digits. */
export declare function encode(text: string): string;
/** The string that `text` stands for, or the unacceptable-input text naming the text's first character. */
export declare function decode(text: string): string;
/** True when `text` comes back exactly from decoding its encoding; false when it does not or the encoder refuses it. */
export declare function check(text: string): boolean;
/** Each LF-ended text of `block` (CRLF too) encoded, each result followed by LF. */
export declare function encodeLines(block: Uint8Array): Uint8Array;
/** Each LF-ended text of `block` (CRLF too) decoded, each result followed by LF. */
export declare function decodeLines(block: Uint8Array): Uint8Array;
/** What checkLines() gives. */
export interface CheckedLines {
  /** Each text's encoding followed by LF, as encodeLines() gives them. */
  encodings: Uint8Array;
  /** The indices (from 0) of the texts that do not come back from their encoding, in order. */
  failed: number[];
}
/** The round-trip check of each LF-ended text of `block` (CRLF too). */
export declare function checkLines(block: Uint8Array): CheckedLines;
/** The whole result of a refused encoding. */
export declare const INVALID_INPUT_TEXT: string;
/** What the result of a refused decoding starts with; the text's first character follows it. */
export declare const UNACCEPTABLE_INPUT_PREFIX: string;
/** The package's version. */
export declare const version: string;
