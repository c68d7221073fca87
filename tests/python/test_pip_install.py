"""`pip install` of the clone into a fresh venv of one CPython
(QZT38_TEST_PYTHON, Debian's /usr/bin/python3 unless told), offline with
Debian's wheels alone; pip and importlib.metadata know the package; its tests
pass against the installed copy; `pip uninstall` takes all of it away, and
the clone is left as it was. The tests of this file run in order, on one
venv."""

import os
import re

import pytest
from installed_copy import BUILD_TIMEOUT, DEBIAN_WHEELS, SOURCE_DIR, Venv, pytest_links, run_suite, source_tree_state

PYTHON = os.environ.get("QZT38_TEST_PYTHON", "/usr/bin/python3")
VERSION = os.environ.get("QZT38_EXPECTED_VERSION")


@pytest.fixture(scope="module")
def venv(tmp_path_factory):
    folder = tmp_path_factory.mktemp("venv")
    venv = Venv(PYTHON, folder)
    venv.before = venv.listing()
    venv.tree_before = source_tree_state()
    venv.install = venv.pip("install", "--no-index", "--find-links", DEBIAN_WHEELS, SOURCE_DIR,
                            timeout=BUILD_TIMEOUT)
    return venv


def test_pip_installs_the_clone_offline(venv):
    assert venv.install.returncode == 0, venv.install.stdout + venv.install.stderr
    assert re.search(r"^Successfully installed qzt38-\d+\.\d+\.\d+$", venv.install.stdout, re.MULTILINE), \
        venv.install.stdout


def test_pip_and_importlib_know_the_package(venv):
    version = venv.installed().get("qzt38")
    assert version and (VERSION is None or version == VERSION)
    found = venv.metadata()
    assert found["version"] == version and found["license"] == "MIT"
    files = found["files"]
    for name in ["__init__.py", "__init__.pyi", "py.typed"]:
        assert f"qzt38/{name}" in files, files
    assert any(re.fullmatch(r"qzt38/_qzt38\.cpython-\d+[a-z]*-.*\.so", name) for name in files), files
    assert f"qzt38-{version}.dist-info/LICENSE" in files


def test_the_package_s_tests_pass_against_the_installed_copy(venv, tmp_path, lessambig):
    links = pytest_links(tmp_path / "pytest")
    done = run_suite(venv.python, venv.site_packages, links, lessambig)
    assert done.returncode == 0, done.stdout[-4000:] + done.stderr[-2000:]
    assert re.search(r"^\d+ passed\b", done.stdout, re.MULTILINE), done.stdout[-2000:]


def test_pip_uninstall_removes_every_file_and_the_clone_is_as_it_was(venv):
    done = venv.pip("uninstall", "-y", "qzt38")
    assert done.returncode == 0, done.stdout + done.stderr
    assert "qzt38" not in venv.installed()
    assert venv.listing() == venv.before, sorted(venv.listing() ^ venv.before)
    assert source_tree_state() == venv.tree_before
