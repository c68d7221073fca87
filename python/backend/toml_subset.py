"""A reader of the part of TOML that the project's pyproject.toml is written
in, for the interpreters without tomllib (before Python 3.11), whose build
environments hold no other TOML reader.

It reads tables ([name] and [a.b]), key = value lines with bare or quoted
keys, and values that are strings (basic "..." with their escapes, literal
'...'), booleans, integers, arrays (over several lines, with comments and a
trailing comma) and inline tables. Anything else raises ValueError naming the
line, so that a pyproject.toml beyond this part fails the build and is never
misread. loads() gives what tomllib.loads() gives for the same text.
"""

import re

_BARE_KEY = re.compile(r"[A-Za-z0-9_-]+")
_INTEGER = re.compile(r"[+-]?(0|[1-9](_?[0-9])*)")
_ESCAPES = {"b": "\b", "t": "\t", "n": "\n", "f": "\f", "r": "\r", '"': '"', "\\": "\\"}


class _Reader:
    def __init__(self, text):
        self.text = text
        self.at = 0

    def fail(self, what):
        line = self.text.count("\n", 0, self.at) + 1
        raise ValueError(f"line {line}: {what} (this reader takes a part of TOML only)")

    def peek(self):
        return self.text[self.at] if self.at < len(self.text) else ""

    def skip_blanks(self, newlines=False):
        """Skips blanks, and with newlines also line ends and comments."""
        while self.at < len(self.text):
            c = self.text[self.at]
            if c in " \t":
                self.at += 1
            elif newlines and c in "\r\n":
                self.at += 1
            elif newlines and c == "#":
                end = self.text.find("\n", self.at)
                self.at = len(self.text) if end < 0 else end
            else:
                return

    def end_of_line(self):
        self.skip_blanks()
        if self.peek() == "#":
            end = self.text.find("\n", self.at)
            self.at = len(self.text) if end < 0 else end
        if self.text.startswith("\r\n", self.at):
            self.at += 2
        elif self.peek() == "\n":
            self.at += 1
        elif self.at < len(self.text):
            self.fail("more after a value")

    def expect(self, c):
        if self.peek() != c:
            self.fail(f"{c!r} wanted")
        self.at += 1

    def key(self):
        c = self.peek()
        if c in "\"'":
            return self.string()
        match = _BARE_KEY.match(self.text, self.at)
        if not match:
            self.fail("a key wanted")
        self.at = match.end()
        return match.group()

    def dotted_key(self):
        keys = [self.key()]
        self.skip_blanks()
        while self.peek() == ".":
            self.at += 1
            self.skip_blanks()
            keys.append(self.key())
            self.skip_blanks()
        return keys

    def string(self):
        quote = self.peek()
        if self.text.startswith(quote * 3, self.at):
            self.fail("multi-line strings")
        self.at += 1
        out = []
        while True:
            c = self.peek()
            if c in ("", "\n", "\r"):
                self.fail("a string without its end")
            self.at += 1
            if c == quote:
                return "".join(out)
            if c == "\\" and quote == '"':
                e = self.peek()
                self.at += 1
                if e in _ESCAPES:
                    out.append(_ESCAPES[e])
                elif e in "uU":
                    size = 4 if e == "u" else 8
                    digits = self.text[self.at:self.at + size]
                    if not re.fullmatch(r"[0-9A-Fa-f]{%d}" % size, digits):
                        self.fail("a bad \\u escape")
                    out.append(chr(int(digits, 16)))
                    self.at += size
                else:
                    self.fail("an unknown escape")
            else:
                out.append(c)

    def value(self):
        c = self.peek()
        if c in "\"'":
            return self.string()
        if c == "[":
            return self.array()
        if c == "{":
            return self.inline_table()
        for word, meaning in (("true", True), ("false", False)):
            if self.text.startswith(word, self.at):
                self.at += len(word)
                return meaning
        match = _INTEGER.match(self.text, self.at)
        if match and not re.match(r"[.eE:0-9A-Za-z_-]", self.text[match.end():match.end() + 1]):
            self.at = match.end()
            return int(match.group().replace("_", ""))
        self.fail("a value of a kind this reader does not take")

    def array(self):
        self.expect("[")
        items = []
        while True:
            self.skip_blanks(newlines=True)
            if self.peek() == "]":
                self.at += 1
                return items
            items.append(self.value())
            self.skip_blanks(newlines=True)
            if self.peek() == ",":
                self.at += 1
            elif self.peek() != "]":
                self.fail("',' or ']' wanted")

    def inline_table(self):
        self.expect("{")
        table = {}
        self.skip_blanks()
        if self.peek() == "}":
            self.at += 1
            return table
        while True:
            self.skip_blanks()
            keys = self.dotted_key()
            self.expect("=")
            self.skip_blanks()
            _set(self, table, keys, self.value())
            self.skip_blanks()
            if self.peek() == "}":
                self.at += 1
                return table
            self.expect(",")


def _set(reader, table, keys, value):
    for key in keys[:-1]:
        table = table.setdefault(key, {})
        if not isinstance(table, dict):
            reader.fail(f"{key} is not a table")
    if keys[-1] in table:
        reader.fail(f"{keys[-1]} set twice")
    table[keys[-1]] = value


def loads(text):
    """The document of `text` as a dict, as tomllib.loads gives it."""
    reader = _Reader(text)
    document = {}
    current = document
    while True:
        reader.skip_blanks(newlines=True)
        if reader.at >= len(text):
            return document
        if reader.peek() == "[":
            reader.at += 1
            if reader.peek() == "[":
                reader.fail("arrays of tables")
            reader.skip_blanks()
            keys = reader.dotted_key()
            reader.expect("]")
            reader.end_of_line()
            current = document
            for key in keys:
                current = current.setdefault(key, {})
                if not isinstance(current, dict):
                    reader.fail(f"{key} is not a table")
            continue
        keys = reader.dotted_key()
        reader.expect("=")
        reader.skip_blanks()
        _set(reader, current, keys, reader.value())
        reader.end_of_line()
