"""`python -m build` of the clone (Debian's python3-build, offline): an
sdist, and a wheel built from it whose tag, RECORD and METADATA are right,
that installs into a fresh venv and uninstalls without a trace."""

import base64
import csv
import email.parser
import hashlib
import io
import os
import re
import sys
import tarfile
import zipfile

import pytest
from installed_copy import BUILD_TIMEOUT, SOURCE_DIR, Venv, offline_env, run, run_ok, source_tree_state

VERSION = os.environ.get("QZT38_EXPECTED_VERSION")


@pytest.fixture(scope="module")
def built(tmp_path_factory):
    out = tmp_path_factory.mktemp("dist")
    tree_before = source_tree_state()
    done = run([sys.executable, "-m", "build", "--outdir", str(out), SOURCE_DIR], timeout=BUILD_TIMEOUT,
               env=offline_env())
    assert done.returncode == 0, done.stdout[-4000:] + done.stderr[-4000:]
    assert source_tree_state() == tree_before
    names = sorted(os.listdir(out))
    assert len(names) == 2, names
    return {name.rsplit(".", 1)[-1] if name.endswith(".whl") else "sdist": os.path.join(out, name) for name in names}


def wheel_members(path):
    with zipfile.ZipFile(path) as wheel:
        return {info.filename: wheel.read(info) for info in wheel.infolist()}


def test_the_wheel_is_named_and_tagged_for_this_interpreter(built, tmp_path):
    name = os.path.basename(built["whl"])
    match = re.fullmatch(r"qzt38-(\d+\.\d+\.\d+)-(cp\d+)-(cp\d+[a-z]*)-(linux_\w+)\.whl", name)
    assert match, name
    assert VERSION is None or match.group(1) == VERSION
    python_tag = f"cp{sys.version_info[0]}{sys.version_info[1]}"
    assert match.group(2) == python_tag and match.group(3).startswith(python_tag)
    # pip's own list of the tags this interpreter installs holds it.
    venv = Venv(sys.executable, tmp_path / "venv")
    tags = run_ok([venv.python, "-c", "from pip._vendor.packaging import tags; print(*tags.sys_tags())"]).stdout
    assert "-".join(match.group(2, 3, 4)) in tags.split()
    wheel = email.parser.Parser().parsestr(wheel_members(built["whl"])[f"qzt38-{match.group(1)}.dist-info/WHEEL"]
                                           .decode())
    assert wheel["Tag"] == "-".join(match.group(2, 3, 4)) and wheel["Root-Is-Purelib"] == "false"


def test_the_wheel_holds_the_package_and_a_record_of_each_file(built):
    members = wheel_members(built["whl"])
    dist_info = next(name.split("/")[0] for name in members if name.endswith(".dist-info/METADATA"))
    package = sorted(name for name in members if name.startswith("qzt38/"))
    assert package[:2] == ["qzt38/__init__.py", "qzt38/__init__.pyi"] and "qzt38/py.typed" in package
    assert "qzt38/dask.py" in package
    assert any(re.fullmatch(r"qzt38/_qzt38\.cpython-.*\.so", name) for name in package), package
    assert sorted(set(members) - set(package)) == sorted(f"{dist_info}/{name}" for name in
                                                         ["LICENSE", "METADATA", "RECORD", "WHEEL"])
    rows = list(csv.reader(io.StringIO(members[f"{dist_info}/RECORD"].decode())))
    assert sorted(row[0] for row in rows) == sorted(members)
    for path, digest, size in rows:
        if path.endswith("/RECORD"):
            assert digest == size == ""
            continue
        data = members[path]
        assert digest == "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        assert int(size) == len(data)


def test_the_metadata_comes_from_the_project_s_files(built):
    members = wheel_members(built["whl"])
    dist_info = next(name.split("/")[0] for name in members if name.endswith(".dist-info/METADATA"))
    metadata = email.parser.Parser().parsestr(members[f"{dist_info}/METADATA"].decode())
    with open(os.path.join(SOURCE_DIR, "core", "release.cmake"), encoding="utf-8") as file:
        version = re.search(r"set\(QZT38_VERSION ([\d.]+)\)", file.read()).group(1)
    assert metadata["Name"] == "qzt38" and metadata["Version"] == version
    assert dist_info == f"qzt38-{version}.dist-info"
    assert metadata["License"] == "MIT" and metadata["License-File"] == "LICENSE"
    assert metadata["Requires-Python"] == ">=3.9"
    assert metadata["Description-Content-Type"] == "text/markdown"
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as file:
        assert metadata.get_payload() == file.read()
    with open(os.path.join(SOURCE_DIR, "LICENSE"), "rb") as file:
        assert members[f"{dist_info}/LICENSE"] == file.read()
    assert "Typing :: Typed" in metadata.get_all("Classifier")
    assert metadata.get_all("Provides-Extra") == ["dask"]


def test_the_sdist_holds_the_tree_and_its_metadata(built):
    with tarfile.open(built["sdist"]) as sdist:
        names = sdist.getnames()
        base = names[0].split("/")[0]
        pkg_info = sdist.extractfile(f"{base}/PKG-INFO").read().decode()
    assert base == f"qzt38-{os.path.basename(built['whl']).split('-')[1]}"
    for name in ["pyproject.toml", "CMakeLists.txt", "python/backend/qzt38_build.py", "core/release.cmake",
                 "LICENSE", "README.md"]:
        assert f"{base}/{name}" in names, name
    assert not [name for name in names if "/build/" in name or "__pycache__" in name]
    assert "\nName: qzt38\n" in pkg_info


def test_the_wheel_installs_and_uninstalls_without_a_trace(built, tmp_path):
    venv = Venv(sys.executable, tmp_path / "venv")
    before = venv.listing()
    done = venv.pip("install", built["whl"])
    assert done.returncode == 0, done.stdout + done.stderr
    run_ok([venv.python, "-c", "import qzt38; assert qzt38.encode('Hello') == 'pHex9x9x6p'"], env=offline_env())
    assert venv.metadata()["version"] == venv.installed()["qzt38"]
    done = venv.pip("uninstall", "-y", "qzt38")
    assert done.returncode == 0, done.stdout + done.stderr
    assert venv.listing() == before, sorted(venv.listing() ^ before)
