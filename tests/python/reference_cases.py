"""The reference cases that the tests of every language share, read from
tests/cases/conversions.tsv (its head says how it is written), and the
scheme's texts as literals, so that no expected text is taken from the
module under test."""

import os
import re
from typing import NamedTuple

CASES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cases", "conversions.tsv")

INVALID = "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
UNACCEPTABLE_PREFIX = "Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "
ALPHANUM = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
ALLOWED = "346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwy"


def unacceptable(scheme_id):
    return UNACCEPTABLE_PREFIX + scheme_id


class ReferenceCase(NamedTuple):
    call: str  # encode, decode, decode_utf8 or check
    input: bytes
    result: bytes  # empty for check
    accepted: bool
    line: int  # in the file, for messages


_ESCAPE = re.compile(rb"\\(x[0-9A-Fa-f]{2}|[\\tnr])?")
_ESCAPED = {b"\\": b"\\", b"t": b"\t", b"n": b"\n", b"r": b"\r"}


def _unescaped(field, where):
    def replace(match):
        code = match.group(1)
        if code is None:
            raise ValueError(f"{where}: a backslash that starts no escape")
        return bytes.fromhex(code[1:].decode()) if code.startswith(b"x") else _ESCAPED[code]

    return _ESCAPE.sub(replace, field)


def load_cases(path=CASES_FILE):
    """Every case of the file, in order. Raises ValueError, naming the line,
    for a line that is not a case, and for a file that holds none."""
    cases = []
    with open(path, "rb") as file:
        for number, line in enumerate(file.read().split(b"\n"), start=1):
            if not line or line.startswith(b"#"):
                continue
            fields = line.split(b"\t")
            if len(fields) != 4:
                raise ValueError(f"{path}:{number}: a case has four fields")
            call, text, result, verdict = fields
            if verdict not in (b"accepted", b"refused"):
                raise ValueError(f"{path}:{number}: no verdict")
            where = f"{path}:{number}"
            cases.append(ReferenceCase(call.decode(), _unescaped(text, where), _unescaped(result, where),
                                       verdict == b"accepted", number))
    if not cases:
        raise ValueError(f"{path}: holds no case")
    return cases


CASES = load_cases()


def cases_of(call):
    """The cases of one call; there is at least one."""
    cases = [case for case in CASES if case.call == call]
    assert cases, f"{CASES_FILE} holds no case of {call}"
    return cases


def case_id(case):
    return f"{case.call}:{case.line}"
