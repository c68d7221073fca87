/** The less-ambiguous text of `text`, or the invalid-input text when it holds anything but ASCII letters and digits. */
export declare function encode(text: string): string;
/** The string that `text` stands for, or the unacceptable-input text naming the text's first character. */
export declare function decode(text: string): string;
/** Each LF-ended text of `block` (CRLF too) encoded, each result followed by LF. */
export declare function encodeLines(block: Uint8Array): Uint8Array;
/** Each LF-ended text of `block` (CRLF too) decoded, each result followed by LF. */
export declare function decodeLines(block: Uint8Array): Uint8Array;
/** The package's version. */
export declare const version: string;
