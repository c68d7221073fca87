-- The functions of the extension qzt38 in a UTF-8 database: the examples of
-- the README and of the shared reference cases, as text and as bytea, alone
-- and in blocks of lines, with the refusals, the markings, an index, and
-- the limit on a result's size.
CREATE EXTENSION qzt38;
SELECT extversion FROM pg_extension WHERE extname = 'qzt38';

-- One key at a time.
SELECT key, lessambig_encode(key) AS encoded, lessambig_decode(lessambig_encode(key)) AS back,
    lessambig_check(key) AS comes_back
  FROM (VALUES ('Hello'), ('A1b2'), ('zZ9'), ('x0oO1lLiI5sS2zZ'), ('p'), (''), ('hello world'), ('abc-123'))
    AS keys (key);
SELECT text, lessambig_decode(text) AS decoded
  FROM (VALUES ('pHex9x9x6p'), ('7x43'), ('pp'), ('p0p'), ('pxp'), ('qoq'), ('')) AS texts (text);
SELECT lessambig_encode('A1b2'::bytea), lessambig_decode('\x704865783978397836'::bytea || '\x70'::bytea),
    lessambig_check('\x41316232'::bytea), lessambig_decode('\xff7839ff'::bytea);
SELECT lessambig_encode(NULL::text) IS NULL AS encode, lessambig_decode(NULL::bytea) IS NULL AS decode,
    lessambig_check(NULL::text) IS NULL AS check;

-- Characters of 2, 3 and 4 bytes: the frame is a character whole, and a
-- refusal ends in the first character whole.
SELECT lessambig_decode('pAbé') AS two, lessambig_decode('pAb€') AS three, lessambig_decode('pAb😀') AS four,
    lessambig_decode('😀0b') AS refused, octet_length(lessambig_decode('😀0b')) AS bytes,
    lessambig_decode('日abc本') AS body, lessambig_encode('é') AS encoded;

-- Blocks of lines: each text's result followed by an LF; the check gives
-- the indices, from 0, of the texts that do not come back.
SELECT replace(lessambig_encode_lines(E'A1\r\nA 1\nx'), E'\n', '/') AS encoded,
    replace(lessambig_decode_lines(E'pAx8p\nph!p\nx'), E'\n', '/') AS decoded,
    lessambig_check_lines(E'a\n!\nb\n?\n') AS refused, lessambig_check_lines('') AS none,
    lessambig_encode_lines('') = '' AS empty;
SELECT lessambig_encode_lines(E'Hello\n'::bytea), lessambig_decode_lines(E'pHex9x9x6p\r\n'::bytea),
    lessambig_check_lines('\x610aff'::bytea);

-- The refusal texts.
SELECT lessambig_invalid_input_text(), lessambig_unacceptable_input_prefix(),
    lessambig_decode('q!q') = lessambig_unacceptable_input_prefix() || 'q' AS prefixed;

-- Immutable, parallel safe and strict, so that indexes, generated columns
-- and parallel plans may use them.
SELECT oid::regprocedure, provolatile, proparallel, proisstrict FROM pg_proc
  WHERE proname LIKE 'lessambig%' ORDER BY oid::regprocedure::text;
CREATE TABLE keys (id int, key text, enc text GENERATED ALWAYS AS (lessambig_encode(key)) STORED);
INSERT INTO keys (id, key) SELECT i, 'key' || i FROM generate_series(1, 1000) AS i;
INSERT INTO keys (id, key) VALUES (0, 'Hello');
CREATE INDEX keys_decoded ON keys (lessambig_decode(enc));
ANALYZE keys;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT id FROM keys WHERE lessambig_decode(enc) = 'Hello';
SELECT id, enc FROM keys WHERE lessambig_decode(enc) = 'Hello';
RESET enable_seqscan;
DROP TABLE keys;

-- A result above qzt38.max_result_bytes is an error, not a cut result.
SET qzt38.max_result_bytes = 100;
SELECT length(lessambig_encode(repeat('0', 49)));
SELECT lessambig_encode(repeat('0', 50));
SELECT lessambig_decode_lines(repeat(E'p!p\n', 2));
RESET qzt38.max_result_bytes;
