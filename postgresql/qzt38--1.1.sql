-- The functions of the extension qzt38 in its SQL version 1.1 (the file name
-- says it; qzt38.control names the version CREATE EXTENSION qzt38 makes).
-- The build tree's tests make the same functions from this file, with the
-- module's own path in place of MODULE_PATHNAME and the line below left out.
\echo Use "CREATE EXTENSION qzt38" to load this file. \quit

-- text is converted character by character in the database's encoding,
-- bytea byte by byte. Each C function is named after the SQL function.
CREATE FUNCTION lessambig_encode(text) RETURNS text
  AS 'MODULE_PATHNAME', 'lessambig_encode' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_decode(text) RETURNS text
  AS 'MODULE_PATHNAME', 'lessambig_decode_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_check(text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'lessambig_check' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION lessambig_encode(bytea) RETURNS bytea
  AS 'MODULE_PATHNAME', 'lessambig_encode' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_decode(bytea) RETURNS bytea
  AS 'MODULE_PATHNAME', 'lessambig_decode_bytea' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_check(bytea) RETURNS boolean
  AS 'MODULE_PATHNAME', 'lessambig_check' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- A block of texts, each ended by LF or CR LF (the last may lack it): the
-- results of its texts, each followed by an LF, and for the check the
-- indices (from 0) of the texts that do not come back.
CREATE FUNCTION lessambig_encode_lines(text) RETURNS text
  AS 'MODULE_PATHNAME', 'lessambig_encode_lines' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_decode_lines(text) RETURNS text
  AS 'MODULE_PATHNAME', 'lessambig_decode_lines_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_check_lines(text) RETURNS integer[]
  AS 'MODULE_PATHNAME', 'lessambig_check_lines' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION lessambig_encode_lines(bytea) RETURNS bytea
  AS 'MODULE_PATHNAME', 'lessambig_encode_lines' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_decode_lines(bytea) RETURNS bytea
  AS 'MODULE_PATHNAME', 'lessambig_decode_lines_bytea' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_check_lines(bytea) RETURNS integer[]
  AS 'MODULE_PATHNAME', 'lessambig_check_lines' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The two refusal texts.
CREATE FUNCTION lessambig_invalid_input_text() RETURNS text
  AS 'MODULE_PATHNAME', 'lessambig_invalid_input_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_unacceptable_input_prefix() RETURNS text
  AS 'MODULE_PATHNAME', 'lessambig_unacceptable_input_prefix' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

COMMENT ON FUNCTION lessambig_encode(text) IS 'the less-ambiguous text of a key';
COMMENT ON FUNCTION lessambig_decode(text) IS 'the key that a less-ambiguous text stands for';
COMMENT ON FUNCTION lessambig_check(text) IS 'true when the key comes back from its less-ambiguous text';
COMMENT ON FUNCTION lessambig_encode(bytea) IS 'the less-ambiguous text of a key, byte by byte';
COMMENT ON FUNCTION lessambig_decode(bytea) IS 'the key that a less-ambiguous text stands for, byte by byte';
COMMENT ON FUNCTION lessambig_check(bytea) IS 'true when the key comes back from its less-ambiguous text';
COMMENT ON FUNCTION lessambig_encode_lines(text) IS 'the less-ambiguous texts of the keys of a block of lines';
COMMENT ON FUNCTION lessambig_decode_lines(text) IS 'the keys that the less-ambiguous texts of a block of lines stand for';
COMMENT ON FUNCTION lessambig_check_lines(text) IS
  'the indices, from 0, of the keys of a block of lines that do not come back from their less-ambiguous texts';
COMMENT ON FUNCTION lessambig_encode_lines(bytea) IS
  'the less-ambiguous texts of the keys of a block of lines, byte by byte';
COMMENT ON FUNCTION lessambig_decode_lines(bytea) IS
  'the keys that the less-ambiguous texts of a block of lines stand for, byte by byte';
COMMENT ON FUNCTION lessambig_check_lines(bytea) IS
  'the indices, from 0, of the keys of a block of lines that do not come back from their less-ambiguous texts';
COMMENT ON FUNCTION lessambig_invalid_input_text() IS 'what lessambig_encode gives for a key it refuses';
COMMENT ON FUNCTION lessambig_unacceptable_input_prefix() IS
  'how lessambig_decode begins what it gives for a text it refuses, the text''s first character following';
