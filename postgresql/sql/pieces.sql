-- A value longer than qzt38.piece_bytes is converted in pieces, with a check
-- for interrupts between them; its result is byte for byte that of one call.
-- Pieces of a few bytes, then values of a few MB in the pieces of 1 MB.
SET qzt38.piece_bytes = 5;
SELECT lessambig_encode('x0oO1lLiI5sS2zZ') AS encoded, lessambig_decode('px3x4x6x7x8x9xAxBxCxDxExFxGxHxJp') AS decoded,
    lessambig_check('x0oO1lLiI5sS2zZ') AS comes_back, lessambig_encode('abcdef!') AS refused,
    lessambig_decode('pabcdefxp') AS unfinished, lessambig_decode('😀abcdefgh😀') AS characters,
    lessambig_decode('😀abcdefg!😀') AS refused_characters, lessambig_check('abcdef!') AS refused_check;
SELECT replace(lessambig_encode_lines(E'A1\r\nabcdefgh\r\nx0x0x0\n0123456789'), E'\n', '/') AS encoded,
    replace(convert_from(lessambig_decode_lines(E'pAx8p\r\npabcdefp\npabc!efp\nph'::bytea), 'UTF8'), E'\n', '/')
      AS decoded,
    lessambig_check_lines(E'ab\nabcdefgh\nabc!defg\r\n!\nabcdefgh!') AS refused;
RESET qzt38.piece_bytes;

SELECT octet_length(lessambig_encode(repeat('x0', 1000000))) AS encoded,
    lessambig_decode(lessambig_encode(repeat('x0', 1000000))) = repeat('x0', 1000000) AS comes_back,
    lessambig_check(repeat('x0', 1000000)) AS checked,
    lessambig_encode(repeat('a', 3000000) || '!') = lessambig_invalid_input_text() AS refused,
    lessambig_decode('p' || repeat('a', 3000000) || '!p') = lessambig_unacceptable_input_prefix() || 'p'
      AS refused_decoding,
    lessambig_decode('é' || repeat('ab', 1500000) || 'é') = repeat('ab', 1500000) AS characters;
SELECT lessambig_encode_lines(repeat(E'x0\r\n', 1000000) || repeat('a', 2000000))
      = repeat(E'px3x4p\n', 1000000) || 'p' || repeat('a', 2000000) || E'p\n' AS encoded,
    lessambig_decode_lines(repeat(E'px3x4p\n', 500000) || 'é' || repeat('ab', 1000000) || E'é\r\nph')
      = repeat(E'x0\n', 500000) || repeat('ab', 1000000) || E'\n\n' AS decoded,
    lessambig_check_lines(repeat(E'ab\n', 500000) || E'!\n' || repeat('c', 2000000) || '!') AS refused;
