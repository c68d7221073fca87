"""The build backend's own parts: its TOML reader (for the interpreters
before 3.11) reads what tomllib reads and refuses what it cannot read, and
the wheel's tag is this interpreter's."""

import os
import sys
import sysconfig
import tomllib

import pytest
from installed_copy import SOURCE_DIR

sys.path.insert(0, os.path.join(SOURCE_DIR, "python", "backend"))
import qzt38_build  # noqa: E402
import toml_subset  # noqa: E402


def test_the_project_s_pyproject_reads_as_tomllib_reads_it():
    with open(os.path.join(SOURCE_DIR, "pyproject.toml"), encoding="utf-8") as file:
        text = file.read()
    assert toml_subset.loads(text) == tomllib.loads(text)


@pytest.mark.parametrize("text", [
    'a = "x"\nb = \'lit\\\\eral\'\n',
    '[t]\nk = "\\u00e9\\t\\"q\\"\\\\"  # a comment\n',
    '[t.u]\n"quoted key" = true\nother = false\nn = -12\nm = 1_000\n',
    'a = [\n  "x",  # first\n  "y",\n]\nb = []\nc = [["n"], {k = "v"}]\n',
    't = {a = "1", b = {c = "2"}, d = []}\ne = {}\n',
    'dotted.key = "v"\n[x]\n[x.y]\nz = "w"\n',
    '\r\n[t]\r\nk = "v"\r\n',
])
def test_each_form_it_takes_reads_as_tomllib_reads_it(text):
    assert toml_subset.loads(text) == tomllib.loads(text)


@pytest.mark.parametrize("text, complaint", [
    ('a = """x"""\n', "multi-line strings"),
    ('a = 1.5\n', "a value of a kind"),
    ('a = 1979-05-27\n', "a value of a kind"),
    ('[[t]]\n', "arrays of tables"),
    ('a = "x" b\n', "more after a value"),
    ('a = "x\n', "a string without its end"),
    ('a = "x"\na = "y"\n', "a set twice"),
    ('a = ["x" "y"]\n', "',' or ']' wanted"),
])
def test_what_it_cannot_read_fails_naming_the_line(text, complaint):
    with pytest.raises(ValueError, match=rf"line \d+: {complaint}"):
        toml_subset.loads(text)


def test_the_wheel_tag_is_this_interpreter_s():
    tag = qzt38_build.wheel_tag()
    python = f"cp{sys.version_info[0]}{sys.version_info[1]}"
    assert tag == f"{python}-{python}-{sysconfig.get_platform().replace('-', '_')}"


def test_the_version_is_release_cmake_s():
    with open(os.path.join(SOURCE_DIR, "core", "release.cmake"), encoding="utf-8") as file:
        assert f"set(QZT38_VERSION {qzt38_build.project()['version']})" in file.read()
    assert qzt38_build.project()["urls"]["Homepage"].startswith("https://")
