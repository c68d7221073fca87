-- Takes the extension qzt38 from its SQL version 1.0.0 to 1.1, as
-- ALTER EXTENSION qzt38 UPDATE runs it. A database updated so holds what
-- CREATE EXTENSION qzt38 makes in version 1.1 (qzt38--1.1.sql).
\echo Use "ALTER EXTENSION qzt38 UPDATE TO '1.1'" to load this file. \quit

-- The functions of 1.0.0, bound to the C functions named after them. Their
-- signatures stay, so indexes and columns that use them stay valid.
CREATE OR REPLACE FUNCTION lessambig_encode(text) RETURNS text
  AS 'MODULE_PATHNAME', 'lessambig_encode' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE OR REPLACE FUNCTION lessambig_decode(text) RETURNS text
  AS 'MODULE_PATHNAME', 'lessambig_decode_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE OR REPLACE FUNCTION lessambig_check(text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'lessambig_check' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE OR REPLACE FUNCTION lessambig_encode(bytea) RETURNS bytea
  AS 'MODULE_PATHNAME', 'lessambig_encode' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE OR REPLACE FUNCTION lessambig_decode(bytea) RETURNS bytea
  AS 'MODULE_PATHNAME', 'lessambig_decode_bytea' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE OR REPLACE FUNCTION lessambig_check(bytea) RETURNS boolean
  AS 'MODULE_PATHNAME', 'lessambig_check' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Blocks of texts.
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
COMMENT ON EXTENSION qzt38 IS 'lessambig_* functions: keys without look-alike characters';
