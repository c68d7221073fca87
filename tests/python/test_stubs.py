"""The stubs as mypy reads them: stubtest finds them the package's match, and
mypy --strict accepts the calls that work and rejects those that raise."""

import os
import subprocess
import sys
import textwrap

import pytest
import qzt38

PACKAGE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(qzt38.__file__)))


def run_mypy(tmp_path, module, *arguments):
    """A module of mypy's run on the package under test, its cache in tmp_path."""
    env = {**os.environ, "PYTHONPATH": PACKAGE_ROOT, "MYPYPATH": PACKAGE_ROOT}
    config = tmp_path / "mypy.ini"
    config.write_text(f"[mypy]\ncache_dir = {tmp_path / 'cache'}\n")
    option = "--mypy-config-file" if module == "mypy.stubtest" else "--config-file"
    return subprocess.run([sys.executable, "-m", module, option, str(config), *arguments], capture_output=True,
                          text=True, env=env, cwd=tmp_path, timeout=120)


def test_stubtest_finds_the_stubs_match_the_package(tmp_path):
    done = run_mypy(tmp_path, "mypy.stubtest", "qzt38")
    assert done.returncode == 0, done.stdout + done.stderr
    assert "Success" in done.stdout


def check_with_mypy(tmp_path, source):
    program = tmp_path / "program.py"
    program.write_text(textwrap.dedent(source))
    return run_mypy(tmp_path, "mypy", "--strict", "--no-error-summary", str(program))


def test_mypy_strict_accepts_each_call_with_its_result_type(tmp_path):
    done = check_with_mypy(tmp_path, """
        import array
        import qzt38

        text: str = qzt38.encode("Hello") + qzt38.decode("pHex9x9x6p")
        data: bytes = qzt38.encode(b"Hello") + qzt38.decode(bytearray(b"pHex9x9x6p"))
        data += qzt38.encode(memoryview(b"A1b2")) + qzt38.encode_lines(array.array("B", b"A\\n"))
        encodings, failed = qzt38.check_lines(b"a b\\n")
        index: int = failed[0] if failed else 0
        same: bool = qzt38.check("A1b2") and qzt38.check(b"A1b2")
        refused: bool = data == qzt38.INVALID_INPUT_BYTES or text.startswith(qzt38.UNACCEPTABLE_INPUT_PREFIX)
        version: str = qzt38.__version__
    """)
    assert done.returncode == 0, done.stdout + done.stderr


@pytest.mark.parametrize("call, complaint", [
    ('qzt38.encode(text="x")', 'No overload variant of "encode" matches argument type "str"'),
    ('qzt38.check(text=b"x")', 'Unexpected keyword argument "text"'),
    ('qzt38.decode_lines(data=b"x")', 'Unexpected keyword argument "data"'),
    ('qzt38.encode_lines("x")', 'incompatible type "str"'),
    ('qzt38.encode(5)', "No overload variant"),
])
def test_mypy_strict_rejects_calls_that_raise(tmp_path, call, complaint):
    done = check_with_mypy(tmp_path, f"import qzt38\n{call}\n")
    assert done.returncode == 1, done.stdout + done.stderr
    assert complaint in done.stdout, done.stdout
    with pytest.raises(TypeError):
        exec(call, {"qzt38": qzt38})


def test_mypy_strict_tells_the_result_types_apart(tmp_path):
    done = check_with_mypy(tmp_path, 'import qzt38\nx: str = qzt38.encode(b"x")\ny: bytes = qzt38.decode("x")\n')
    assert done.returncode == 1, done.stdout + done.stderr
    assert done.stdout.count("Incompatible types in assignment") == 2, done.stdout
