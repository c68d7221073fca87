"""The SQLite extension on the real engine, through Debian's Python sqlite3.

QZT38_SQLITE_MODULE names the module (qzt38.so, a build tree's or an
installed one), QZT38_CASE_TABLE the program that prints the table of cases.
"""
import os
import random
import sqlite3
import subprocess
import unittest

MODULE = os.environ["QZT38_SQLITE_MODULE"]
CASE_TABLE = os.environ["QZT38_CASE_TABLE"]

INVALID = "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
UNACCEPTABLE = "Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "
# The escape pairs written out, so that the expected keys do not come from the module.
PAIRS = str.maketrans({c: "x" + s for c, s in zip("x0oO1lLiI5sS2zZ", "346789ABCDEFGHJ")})
ALPHANUM = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def connect(path=":memory:", entry_point=None):
    db = sqlite3.connect(path)
    db.enable_load_extension(True)
    if entry_point is None:
        db.execute("SELECT load_extension(?)", (MODULE,))
    else:
        db.execute("SELECT load_extension(?, ?)", (MODULE, entry_point))
    db.enable_load_extension(False)
    return db


def read_cases():
    lines = subprocess.run([CASE_TABLE], check=True, capture_output=True, text=True).stdout.splitlines()
    cases = []
    for line in lines:
        kind, given, encoded, decoded, check = line.split("\t")
        cases.append((kind, bytes.fromhex(given), bytes.fromhex(encoded), bytes.fromhex(decoded), int(check)))
    return cases


class Loading(unittest.TestCase):
    def test_each_entry_point_loads_the_functions(self):
        for entry_point in (None, "sqlite3_qzt38_init", "sqlite3_extension_init"):
            with self.subTest(entry_point=entry_point):
                db = connect(entry_point=entry_point)
                self.assertEqual(db.execute("SELECT lessambig_encode('Hello')").fetchone(), ("pHex9x9x6p",))
                db.close()

    def test_functions_are_deterministic_and_innocuous(self):
        db = connect()
        rows = db.execute(
            "SELECT name, narg, flags FROM pragma_function_list WHERE name LIKE 'lessambig%' ORDER BY name"
        ).fetchall()
        deterministic, innocuous = 0x800, 0x200000
        self.assertEqual([(name, narg) for name, narg, _ in rows],
                         [("lessambig_check", 1), ("lessambig_check_lines", 1), ("lessambig_decode", 1),
                          ("lessambig_decode_lines", 1), ("lessambig_encode", 1), ("lessambig_encode_lines", 1),
                          ("lessambig_invalid_input_text", 0), ("lessambig_unacceptable_input_prefix", 0)])
        for name, _, flags in rows:
            self.assertEqual(flags & (deterministic | innocuous), deterministic | innocuous, name)


class Cases(unittest.TestCase):
    """The table of cases, as TEXT and as BLOB values."""

    @classmethod
    def setUpClass(cls):
        cls.db = connect()
        cls.cases = read_cases()

    def convert(self, value):
        return self.db.execute(
            "SELECT lessambig_encode(?1), lessambig_decode(?1), lessambig_check(?1),"
            " typeof(lessambig_encode(?1)), typeof(lessambig_decode(?1))", (value,)).fetchone()

    def test_table_holds_every_kind(self):
        kinds = {case[0] for case in self.cases}
        self.assertEqual(kinds, {"any", "bytes", "text", "loose_text"})
        self.assertGreater(len(self.cases), 600)

    def test_texts(self):
        for kind, given, encoded, decoded, check in self.cases:
            if kind not in ("any", "text"):
                continue
            text = given.decode("utf-8")
            with self.subTest(text=text):
                self.assertEqual(self.convert(text),
                                 (encoded.decode("utf-8"), decoded.decode("utf-8"), check, "text", "text"))

    def test_blobs(self):
        for kind, given, encoded, decoded, check in self.cases:
            if kind not in ("any", "bytes"):
                continue
            with self.subTest(blob=given):
                self.assertEqual(self.convert(given), (encoded, decoded, check, "blob", "blob"))

    def test_null_gives_null(self):
        self.assertEqual(self.convert(None), (None, None, None, "null", "null"))

    def test_numbers_are_converted_as_their_text(self):
        self.assertEqual(self.convert(10), ("px8x4p", "", 1, "text", "text"))
        self.assertEqual(self.convert(-5), (INVALID, "", 0, "text", "text"))
        self.assertEqual(self.convert(1.5), (INVALID, UNACCEPTABLE + "1", 0, "text", "text"))
        self.assertEqual(self.db.execute("SELECT lessambig_decode(73733)").fetchone(), ("373",))

    def test_text_that_is_no_valid_utf8(self):
        # SQLite hands such a TEXT over unchecked: a byte that starts no valid
        # sequence is a character of its own, shown as U+FFFD.
        for kind, given, encoded, decoded, check in self.cases:
            if kind != "loose_text":
                continue
            with self.subTest(text=given):
                row = self.db.execute(
                    "SELECT lessambig_encode(CAST(?1 AS TEXT)), lessambig_decode(CAST(?1 AS TEXT)),"
                    " lessambig_check(CAST(?1 AS TEXT)), typeof(lessambig_decode(CAST(?1 AS TEXT)))",
                    (given,)).fetchone()
                self.assertEqual(row, (encoded.decode("utf-8"), decoded.decode("utf-8"), check, "text"))

    def test_text_results_that_hold_a_nul(self):
        # The unacceptable-input text ends in the text's first character, here a NUL.
        self.assertEqual(self.db.execute(
            "SELECT hex(lessambig_decode(CAST(x'002121' AS TEXT))), length(CAST(lessambig_decode(CAST(x'002121' AS TEXT))"
            " AS BLOB)), typeof(lessambig_decode(CAST(x'002121' AS TEXT)))").fetchone(),
            (UNACCEPTABLE.encode().hex().upper() + "00", len(UNACCEPTABLE) + 1, "text"))

    def test_results_of_every_size_around_the_first_room(self):
        # A short result is written into the room allocated first, a longer one
        # measured and written again: every size on both sides gives the same.
        for n in range(300):
            encoded = "p" + "x4" * n + "p"
            with self.subTest(n=n):
                self.assertEqual(self.db.execute(
                    "SELECT lessambig_encode(?1), lessambig_encode(CAST(?1 AS BLOB)), length(lessambig_encode(?1)),"
                    " lessambig_decode(?2), lessambig_decode(CAST(?2 AS BLOB)), lessambig_decode(?3)",
                    ("0" * n, encoded, "é" + "K" * n + "€")).fetchone(),
                    (encoded, encoded.encode(), len(encoded), "0" * n, b"0" * n, "K" * n))

    def test_utf16_database(self):
        db = sqlite3.connect(":memory:")
        db.execute("PRAGMA encoding = 'UTF-16le'")
        db.enable_load_extension(True)
        db.execute("SELECT load_extension(?)", (MODULE,))
        db.execute("CREATE TABLE t (v TEXT)")
        db.executemany("INSERT INTO t VALUES (?)", [("é0é",), ("éabcé",), ("Ab2",)])
        self.assertEqual(db.execute("SELECT lessambig_decode(v), lessambig_encode(v) FROM t").fetchall(),
                         [(UNACCEPTABLE + "é", INVALID), ("abc", INVALID), ("b", "pAbxGp")])

    def test_result_above_the_length_limit_is_an_error(self):
        db = connect()
        db.setlimit(sqlite3.SQLITE_LIMIT_LENGTH, 1000)
        self.assertEqual(db.execute("SELECT length(lessambig_encode(?))", ("0" * 499,)).fetchone(), (1000,))
        # Two texts: 497 zeros and the empty text.
        self.assertEqual(db.execute("SELECT length(lessambig_encode_lines(?))", ("0" * 497 + "\n\n",)).fetchone(),
                         (1000,))
        too_big = [("lessambig_encode(?)", "0" * 500), ("lessambig_encode(?)", b"0" * 500),
                   ("lessambig_encode_lines(?)", "0" * 499), ("lessambig_encode_lines(?)", b"0\n" * 250),
                   ("lessambig_decode_lines(?)", "p!p\n" * 12), ("lessambig_decode_lines(?)", b"p!p\n" * 12),
                   ("lessambig_check_lines(?)", "!\n" * 300)]
        for query, value in too_big:
            with self.subTest(query=query, value=value[:8]), self.assertRaisesRegex(sqlite3.DataError, "too big"):
                db.execute("SELECT " + query, (value,)).fetchone()
        # A refusal text is a result like any other.
        db.setlimit(sqlite3.SQLITE_LIMIT_LENGTH, 50)
        with self.assertRaisesRegex(sqlite3.DataError, "too big"):
            db.execute("SELECT lessambig_decode('p!p')").fetchone()


def block_of(texts, line_end, last_line_end):
    return line_end.join(texts) + (line_end if last_line_end else b"")


class Lines(unittest.TestCase):
    """The batch functions, over blocks made of the table's cases."""

    @classmethod
    def setUpClass(cls):
        cls.db = connect()
        cls.db.text_factory = bytes
        # A text of a block holds no LF, and no CR that would end up before one.
        cls.cases = [case for case in read_cases() if b"\n" not in case[1] and b"\r" not in case[1]]

    def lines(self, value, as_text=False):
        argument = "CAST(?1 AS TEXT)" if as_text else "?1"
        return self.db.execute(
            "SELECT lessambig_encode_lines({0}), lessambig_decode_lines({0}), lessambig_check_lines({0}),"
            " typeof(lessambig_encode_lines({0})), typeof(lessambig_decode_lines({0}))".format(argument),
            (value,)).fetchone()

    def expect_block(self, cases, kind):
        # The empty texts first: at the end of a block without a last line end, one would be no text.
        cases = sorted(cases, key=lambda case: case[1] != b"")
        texts = [case[1] for case in cases]
        expected = (b"".join(case[2] + b"\n" for case in cases), b"".join(case[3] + b"\n" for case in cases),
                    ("[" + ",".join(str(i) for i, case in enumerate(cases) if not case[4]) + "]").encode())
        for line_end, last_line_end in ((b"\n", True), (b"\r\n", True), (b"\n", False)):
            with self.subTest(kind=kind, line_end=line_end, last_line_end=last_line_end):
                self.assertEqual(self.lines(block_of(texts, line_end, last_line_end), kind == "text"),
                                 expected + ((b"blob", b"blob") if kind == "blob" else (b"text", b"text")))

    def test_each_text_gives_what_one_call_gives(self):
        self.expect_block([c for c in self.cases if c[0] in ("any", "text", "loose_text")], "text")
        self.expect_block([c for c in self.cases if c[0] in ("any", "bytes")], "blob")

    def test_texts_of_a_block(self):
        cases = [
            ("", ("", "", "[]")),
            ("\n", ("pp\n", UNACCEPTABLE + "\n", "[]")),
            ("A1\r\nA 1\nx", ("pAx8p\n" + INVALID + "\npx3p\n", "\n" + UNACCEPTABLE + "A\n\n", "[1]")),
            # A CR before anything but the LF is the text's own.
            ("a\rb\r\n", (INVALID + "\n", UNACCEPTABLE + "a\n", "[0]")),
            ("p\u00e9p\n\u00e9abc\u00e9\n\u00e9!\u00e9",
             (INVALID + "\n" + INVALID + "\n" + INVALID + "\n", UNACCEPTABLE + "p\nabc\n" + UNACCEPTABLE + "\u00e9\n",
              "[0,1,2]")),
        ]
        for block, expected in cases:
            with self.subTest(block=block):
                self.assertEqual(self.lines(block)[:3], tuple(text.encode() for text in expected))

    def test_the_check_is_json_that_json_each_reads(self):
        self.assertEqual(self.db.execute(
            "SELECT group_concat(value, ' ') FROM json_each(lessambig_check_lines(?))", ("a\n!\nb\n?\n",)).fetchone(),
            (b"1 3",))
        self.assertEqual(self.db.execute("SELECT json_valid(lessambig_check_lines('a'))").fetchone(), (1,))

    def test_null_gives_null(self):
        self.assertEqual(self.lines(None), (None, None, None, b"null", b"null"))


class RefusalTexts(unittest.TestCase):
    def test_the_refusal_texts(self):
        db = connect()
        self.assertEqual(db.execute(
            "SELECT lessambig_invalid_input_text(), lessambig_unacceptable_input_prefix(),"
            " typeof(lessambig_invalid_input_text()), typeof(lessambig_unacceptable_input_prefix())").fetchone(),
            (INVALID, UNACCEPTABLE, "text", "text"))
        self.assertEqual(db.execute(
            "SELECT lessambig_encode('a b') = lessambig_invalid_input_text(),"
            " lessambig_decode('q!q') = lessambig_unacceptable_input_prefix() || 'q',"
            " substr(lessambig_decode('p0p'), 1, length(lessambig_unacceptable_input_prefix()))"
            " = lessambig_unacceptable_input_prefix()").fetchone(), (1, 1, 1))


# Run in a process of its own whose address space is capped a little above
# what it uses: a text of 60 MB fits, its encoding (120 MB) does not, nor the
# JSON of 20 million refused texts (178 MB); its checks take no more than
# pieces of it.
OUT_OF_MEMORY = """
import resource, sqlite3, sys
db = sqlite3.connect(":memory:")
db.enable_load_extension(True)
db.execute("SELECT load_extension(?)", (sys.argv[1],))
used = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (used + 200 * 2**20, resource.RLIM_INFINITY))
for query in ("length(hex(zeroblob(30000000)))", "length(lessambig_encode(hex(zeroblob(30000000))))",
              "length(lessambig_encode_lines(hex(zeroblob(30000000))))",
              "length(lessambig_check_lines(replace(hex(zeroblob(20000000)), '00', '!' || char(10))))",
              "lessambig_check(hex(zeroblob(30000000)))", "length(lessambig_check_lines(hex(zeroblob(30000000))))",
              "lessambig_encode('A1b2')"):
    try:
        print(db.execute("SELECT " + query).fetchone()[0])
    except MemoryError:
        print("out of memory")
"""


class OutOfMemory(unittest.TestCase):
    def test_running_out_of_memory_is_an_error_and_the_connection_goes_on(self):
        done = subprocess.run(["/usr/bin/python3", "-c", OUT_OF_MEMORY, MODULE], capture_output=True, text=True,
                              timeout=60)
        self.assertEqual((done.returncode, done.stdout.split("\n")),
                         (0, ["60000000"] + ["out of memory"] * 3 + ["1", "2", "pAx8bxGp", ""]), done.stderr)


# The growth of the process's peak resident size that each query brings,
# once its input alone has been made and freed by a query of its own: what
# the call adds to its input, in bytes, and the size of its result.
PEAKS = """
import resource, sqlite3, sys
db = sqlite3.connect(":memory:")
db.enable_load_extension(True)
db.execute("SELECT load_extension(?)", (sys.argv[1],))
def peak():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
for line in sys.stdin:
    made, call = line.rstrip("\\n").split("\\t")
    value = "CAST(" + made + " AS BLOB)" if call.endswith(" blob") else made
    call = call.removesuffix(" blob")
    db.execute("SELECT length(CAST(" + value + " AS BLOB))").fetchone()
    before = peak()
    size = db.execute("SELECT length(CAST(" + call.replace("VALUE", value) + " AS BLOB))").fetchone()[0]
    print(peak() - before, size or 0)
"""


class OneCopy(unittest.TestCase):
    """Each result is written once, into memory SQLite takes over: on inputs of
    60 MB, a call adds no more than 1.1 times its result (and a few MB of runs)
    to the memory of its input."""

    def test_a_call_adds_its_result_alone(self):
        zeros = "hex(zeroblob(30000000))"
        calls = [(zeros, "lessambig_encode(VALUE)"), (zeros, "lessambig_encode(VALUE) blob"),
                 (zeros, "lessambig_check(VALUE)"), ("'p' || replace(" + zeros + ", '0', 'a') || 'p'",
                                                      "lessambig_decode(VALUE)"),
                 ("'p' || replace(" + zeros + ", '0', 'a') || 'p'", "lessambig_decode(VALUE) blob"),
                 ("replace(" + zeros + ", '00', 'a' || char(10))", "lessambig_encode_lines(VALUE)"),
                 ("replace(" + zeros + ", '00', 'a' || char(10))", "lessambig_encode_lines(VALUE) blob"),
                 ("replace(" + zeros + ", '00', 'pap' || char(10))", "lessambig_decode_lines(VALUE)"),
                 ("replace(" + zeros + ", '00', 'pap' || char(10))", "lessambig_decode_lines(VALUE) blob"),
                 ("replace(" + zeros + ", '00', '!' || char(10))", "lessambig_check_lines(VALUE)"),
                 (zeros, "lessambig_encode_lines(VALUE)")]
        done = subprocess.run(["/usr/bin/python3", "-c", PEAKS, MODULE], capture_output=True, text=True, timeout=120,
                              input="".join(f"{made}\t{call}\n" for made, call in calls))
        self.assertEqual(done.returncode, 0, done.stderr)
        for (made, call), line in zip(calls, done.stdout.splitlines(), strict=True):
            added, size = (int(field) for field in line.split())
            with self.subTest(call=call, made=made[:40]):
                self.assertLessEqual(added, size * 1.1 + 8 * 2**20, f"{call} added {added} bytes for {size}")

    def test_a_result_fits_where_a_second_copy_would_not(self):
        # A text of 60 MB made from 30 MB, and its encoding of 120 MB, in an
        # address space capped at what they take and 1.1 times the result.
        query = "length(lessambig_encode(hex(zeroblob(30000000))))"
        script = ("import resource, sqlite3, sys\n"
                  "db = sqlite3.connect(':memory:')\n"
                  "db.enable_load_extension(True)\n"
                  "db.execute('SELECT load_extension(?)', (sys.argv[1],))\n"
                  "used = int(open('/proc/self/statm').read().split()[0]) * resource.getpagesize()\n"
                  "cap = used + (30 + 60 + 132 + 16) * 2**20\n"
                  "resource.setrlimit(resource.RLIMIT_AS, (cap, resource.RLIM_INFINITY))\n"
                  f"print(db.execute('SELECT {query}').fetchone()[0])\n")
        done = subprocess.run(["/usr/bin/python3", "-c", script, MODULE], capture_output=True, text=True, timeout=60)
        self.assertEqual((done.returncode, done.stdout), (0, "120000002\n"), done.stderr)


class LongBlocks(unittest.TestCase):
    """Blocks longer than a run of 1 MB, made of the table's texts and of lines
    longer than a run, give what the texts give one by one."""

    def test_long_blocks_in_runs(self):
        db = connect()
        db.text_factory = bytes
        cases = [case for case in read_cases() if b"\n" not in case[1] and b"\r" not in case[1]]
        for kind, kinds in (("text", ("any", "text")), ("blob", ("any", "bytes"))):
            table = sorted((case for case in cases if case[0] in kinds), key=lambda case: case[1] != b"")
            texts, encoded, decoded, refused = [], b"", b"", []
            long_lines = [(b"a" * 1_500_000, b"p" + b"a" * 1_500_000 + b"p", b"a" * 1_499_998, 1),
                          (b"p" + b"ab" * 700_000 + b"p", b"pp" + b"ab" * 700_000 + b"pp", b"ab" * 700_000, 1),
                          (b"a" * 600_000 + b"!" + b"a" * 600_000, INVALID.encode(), UNACCEPTABLE.encode() + b"a", 0)]
            # The table four times, a long line after each but the last.
            rows = [case[1:] for case in table]
            for given, enc, dec, check in rows + long_lines[:1] + rows + long_lines[1:2] + rows + long_lines[2:] + rows:
                if not check:
                    refused.append(len(texts))
                texts.append(given)
                encoded += enc + b"\n"
                decoded += dec + b"\n"
            json = ("[" + ",".join(str(i) for i in refused) + "]").encode()
            argument = "CAST(?1 AS TEXT)" if kind == "text" else "?1"
            for line_end, last_line_end in ((b"\n", True), (b"\r\n", True), (b"\n", False)):
                block = line_end.join(texts) + (line_end if last_line_end else b"")
                with self.subTest(kind=kind, line_end=line_end, last_line_end=last_line_end, size=len(block)):
                    self.assertGreater(len(block), 3 * 2**20)
                    self.assertEqual(db.execute(
                        "SELECT lessambig_encode_lines({0}), lessambig_decode_lines({0}), lessambig_check_lines({0})"
                        .format(argument), (block,)).fetchone(), (encoded, decoded, json))


class Schema(unittest.TestCase):
    """Generated columns, indexes, an untrusted schema, and a million rows."""

    def test_untrusted_schema_may_use_the_functions(self):
        db = connect()
        db.execute("PRAGMA trusted_schema = OFF")
        db.execute("CREATE TABLE t (key TEXT, enc TEXT AS (lessambig_encode(key)))")
        db.execute("INSERT INTO t (key) VALUES ('A1b2')")
        self.assertEqual(db.execute("SELECT enc FROM t").fetchone(), ("pAx8bxGp",))
        # A deterministic function that is not innocuous is refused there: the
        # engine does check.
        db.create_function("plain_upper", 1, str.upper, deterministic=True)
        with self.assertRaisesRegex(sqlite3.OperationalError, "unsafe use of plain_upper"):
            db.execute("CREATE TABLE u (key TEXT, up TEXT AS (plain_upper(key)))")

    def test_a_million_keys(self):
        db = connect()
        rng = random.Random(38)
        keys = ["".join(rng.choices(ALPHANUM, k=16)) for _ in range(1_000_000)]
        keys[123_456] = "Hello"
        db.execute("CREATE TABLE keys (id INTEGER PRIMARY KEY, key TEXT NOT NULL,"
                   " enc TEXT GENERATED ALWAYS AS (lessambig_encode(key)) STORED)")
        db.executemany("INSERT INTO keys (key) VALUES (?)", ((k,) for k in keys))
        db.execute("CREATE INDEX keys_enc ON keys (enc)")
        db.execute("CREATE INDEX keys_dec ON keys (lessambig_decode(enc))")
        db.execute("ANALYZE")

        expected = sum(len(k.translate(PAIRS)) + 2 for k in keys)
        self.assertEqual(db.execute("SELECT sum(length(enc)), count(*) FROM keys").fetchone(),
                         (expected, 1_000_000))
        self.assertEqual(db.execute("SELECT count(*) FROM keys WHERE lessambig_decode(enc) IS NOT key"
                                    " OR NOT lessambig_check(key)").fetchone(), (0,))
        sample = rng.sample(range(1_000_000), 1000)
        for i in sample:
            self.assertEqual(db.execute("SELECT enc FROM keys WHERE id = ?", (i + 1,)).fetchone(),
                             ("p" + keys[i].translate(PAIRS) + "p",))

        for query, index in (("SELECT id FROM keys WHERE enc = ?", "keys_enc"),
                             ("SELECT id FROM keys WHERE lessambig_decode(enc) = ?", "keys_dec")):
            with self.subTest(query=query):
                plan = " ".join(row[3] for row in db.execute("EXPLAIN QUERY PLAN " + query, ("x",)))
                self.assertIn("USING INDEX " + index, plan)
        self.assertEqual(db.execute("SELECT id FROM keys WHERE enc = 'pHex9x9x6p'").fetchall(), [(123_457,)])
        self.assertEqual(db.execute("SELECT id FROM keys WHERE lessambig_decode(enc) = 'Hello'").fetchall(),
                         [(123_457,)])


if __name__ == "__main__":
    unittest.main()
