-- Text is read by character in the database's encoding: the frame is the
-- first and the last character whole, and a refusal ends in the first
-- character whole, so that every result is valid there. The same texts in
-- databases of EUC_JP (characters of 1 to 3 bytes) and LATIN1 (one byte).
\set regression_database :DBNAME
CREATE DATABASE qzt38_euc_jp ENCODING 'EUC_JP' LOCALE 'C' TEMPLATE template0;
CREATE DATABASE qzt38_latin1 ENCODING 'LATIN1' LOCALE 'C' TEMPLATE template0;

\c qzt38_euc_jp
CREATE EXTENSION qzt38;
-- ｱ takes two bytes in EUC_JP, 日 two, ¡ and 丂 three.
SELECT lessambig_decode('pAbｱ') AS two, lessambig_decode('pAb日') AS also_two, lessambig_decode('pAb¡') AS three,
    lessambig_decode('丂0b') AS refused, octet_length(lessambig_decode('丂0b')) AS bytes,
    lessambig_decode('日abc本') AS body, lessambig_decode('日本') AS empty;
SELECT replace(lessambig_decode_lines('日abc本' || E'\n' || '丂0b' || E'\r\n' || 'pAb¡'), E'\n', '/') AS block;

\c qzt38_latin1
CREATE EXTENSION qzt38;
SELECT lessambig_decode('é0é') AS refused, octet_length(lessambig_decode('é0é')) AS bytes,
    lessambig_decode('éabcé') AS body, lessambig_check('é') AS comes_back;

\c :regression_database
DROP DATABASE qzt38_euc_jp;
DROP DATABASE qzt38_latin1;
