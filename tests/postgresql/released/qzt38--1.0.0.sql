-- The functions of the extension qzt38, as CREATE EXTENSION qzt38 makes them.
-- The build tree's tests make the same functions from this file, with the
-- module's own path in place of MODULE_PATHNAME and the line below left out.
\echo Use "CREATE EXTENSION qzt38" to load this file. \quit

-- text is converted character by character in the database's encoding,
-- bytea byte by byte.
CREATE FUNCTION lessambig_encode(text) RETURNS text
  AS 'MODULE_PATHNAME', 'qzt38_encode_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_decode(text) RETURNS text
  AS 'MODULE_PATHNAME', 'qzt38_decode_text' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_check(text) RETURNS boolean
  AS 'MODULE_PATHNAME', 'qzt38_check' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION lessambig_encode(bytea) RETURNS bytea
  AS 'MODULE_PATHNAME', 'qzt38_encode_bytea' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_decode(bytea) RETURNS bytea
  AS 'MODULE_PATHNAME', 'qzt38_decode_bytea' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION lessambig_check(bytea) RETURNS boolean
  AS 'MODULE_PATHNAME', 'qzt38_check' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

COMMENT ON FUNCTION lessambig_encode(text) IS 'the less-ambiguous text of a key';
COMMENT ON FUNCTION lessambig_decode(text) IS 'the key that a less-ambiguous text stands for';
COMMENT ON FUNCTION lessambig_check(text) IS 'true when the key comes back from its less-ambiguous text';
COMMENT ON FUNCTION lessambig_encode(bytea) IS 'the less-ambiguous text of a key, byte by byte';
COMMENT ON FUNCTION lessambig_decode(bytea) IS 'the key that a less-ambiguous text stands for, byte by byte';
COMMENT ON FUNCTION lessambig_check(bytea) IS 'true when the key comes back from its less-ambiguous text';
