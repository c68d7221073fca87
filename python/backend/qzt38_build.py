"""The build backend of the Python package qzt38 (PEP 517), named by the
project's pyproject.toml: `pip install .`, `pip wheel .` and
`python -m build` call it.

A wheel is the project's own CMake build of the target qzt38_python for the
interpreter that runs this backend (its headers, its extension suffix),
installed as CMake installs the component python, with the .dist-info that
the same build writes (METADATA, the licence) and the WHEEL and RECORD files
added here. It needs no package from an index: the compiler, CMake and
pybind11's headers come from the system (Debian: cmake g++ pybind11-dev and
the interpreter's own headers).

Settings (pip's -C / --config-settings, build's -C):
  build-dir=PATH   build in PATH and keep it, so that a second build is quick
                   (default: a temporary folder, removed afterwards)
  cmake-args=ARGS  more arguments for CMake's configure step, split as a
                   shell splits them
The environment's CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (default:
the processors this process may run on).

The metadata: pyproject.toml's [project] table, with the version and the home
page from core/release.cmake, where the whole project takes them from. The
same module, run as `python3 qzt38_build.py dist-info OUTPUT_DIR`, writes the
.dist-info folder for the CMake build (python/CMakeLists.txt).
"""

import base64
import hashlib
import io
import os
import re
import shlex
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import time
import zipfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAME = "qzt38"


class BuildError(Exception):
    """A build that cannot go on, with the one line that says why."""


# ---------------------------------------------------------------- metadata

def _read_toml(path):
    with open(path, "rb") as file:
        data = file.read()
    try:
        import tomllib
    except ImportError:  # before Python 3.11
        import toml_subset as tomllib
    try:
        return tomllib.loads(data.decode("utf-8"))
    except ValueError as error:  # tomllib.TOMLDecodeError is a ValueError
        raise BuildError(f"{path}: {error}") from error


def release():
    """(version, home page) as core/release.cmake sets them."""
    path = os.path.join(SOURCE_DIR, "core", "release.cmake")
    with open(path, encoding="utf-8") as file:
        text = file.read()
    found = {}
    for variable in ("QZT38_VERSION", "QZT38_HOMEPAGE_URL"):
        match = re.search(rf'^set\({variable} "?([^")\s]+)"?\)', text, re.MULTILINE)
        if not match:
            raise BuildError(f"{path} does not set {variable}")
        found[variable] = match.group(1)
    return found["QZT38_VERSION"], found["QZT38_HOMEPAGE_URL"]


def project():
    """pyproject.toml's [project] table, its dynamic fields filled in."""
    table = dict(_read_toml(os.path.join(SOURCE_DIR, "pyproject.toml"))["project"])
    version, homepage = release()
    for field in table.get("dynamic", []):
        if field == "version":
            table["version"] = version
        elif field == "urls":
            table["urls"] = {"Homepage": homepage}
        else:
            raise BuildError(f"pyproject.toml: this backend does not fill the dynamic field {field}")
    return table


def dist_info_name(table):
    return f"{NAME}-{table['version']}.dist-info"


def metadata(table):
    """The METADATA file's text (core metadata 2.1) and the licence files to
    put beside it, as {name in .dist-info: path}."""
    lines = ["Metadata-Version: 2.1", f"Name: {table['name']}", f"Version: {table['version']}",
             f"Summary: {table['description']}"]
    for author in table.get("authors", []):
        lines.append(f"Author: {author['name']}")
    for label, url in table.get("urls", {}).items():
        lines.append(f"Project-URL: {label}, {url}")
    licence = table.get("license", {})
    if "text" in licence:
        lines.append(f"License: {licence['text']}")
    licence_files = {"LICENSE": os.path.join(SOURCE_DIR, "LICENSE")}
    lines += [f"Classifier: {classifier}" for classifier in table.get("classifiers", [])]
    if "requires-python" in table:
        lines.append(f"Requires-Python: {table['requires-python']}")
    for requirement in table.get("dependencies", []):
        lines.append(f"Requires-Dist: {requirement}")
    for extra, requirements in table.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {requirement}; extra == "{extra}"' for requirement in requirements]
    lines += [f"License-File: {name}" for name in licence_files]
    readme = table.get("readme")
    if readme:
        with open(os.path.join(SOURCE_DIR, readme), encoding="utf-8") as file:
            description = file.read()
        lines.append("Description-Content-Type: text/markdown")
        return "\n".join(lines) + "\n\n" + description, licence_files
    return "\n".join(lines) + "\n", licence_files


def write_dist_info(output_dir):
    """Writes the .dist-info folder (METADATA and the licence) into
    output_dir; gives its path."""
    table = project()
    folder = os.path.join(output_dir, dist_info_name(table))
    os.makedirs(folder, exist_ok=True)
    text, licence_files = metadata(table)
    with open(os.path.join(folder, "METADATA"), "w", encoding="utf-8", newline="\n") as file:
        file.write(text)
    for name, path in licence_files.items():
        shutil.copyfile(path, os.path.join(folder, name))
    return folder


# ------------------------------------------------------------------- wheel

def wheel_tag():
    """The tag of a wheel for this interpreter: python-abi-platform."""
    if sys.implementation.name != "cpython":
        raise BuildError(f"qzt38 builds for CPython, not {sys.implementation.name}")
    python = f"cp{sys.version_info[0]}{sys.version_info[1]}"
    # SOABI names the ABI as the extension suffix does: cpython-311-x86_64-linux-gnu,
    # cpython-313t-... for a free-threaded build.
    abi = "cp" + sysconfig.get_config_var("SOABI").split("-")[1]
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"{python}-{abi}-{platform}"


def _run(command, log):
    log.write(f"$ {shlex.join(command)}\n")
    log.flush()
    done = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        raise BuildError(f"{shlex.join(command)} failed with status {done.returncode}")


def _parallel_level():
    level = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL")
    if level:
        return level
    return str(len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1)


def cmake_install(stage, config_settings):
    """Builds the package for this interpreter and installs it into stage."""
    settings = config_settings or {}
    if not shutil.which("cmake"):
        raise BuildError("qzt38 builds with CMake: install cmake (Debian: cmake g++ pybind11-dev python3-dev)")
    kept = settings.get("build-dir")
    build_dir = os.path.abspath(kept) if kept else tempfile.mkdtemp(prefix="qzt38-build-")
    try:
        configure = ["cmake", "-S", SOURCE_DIR, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                     f"-DPython_EXECUTABLE={sys.executable}", "-DQZT38_BUILD_PYTHON=ON",
                     "-DQZT38_BUILD_WINDOW=OFF", "-DQZT38_BUILD_TESTS=OFF", "-DQZT38_BUILD_BENCH=OFF",
                     "-DQZT38_BUILD_SHARED=OFF", "-DQZT38_INSTALL_CORE=OFF", "-DQZT38_PYTHON_INSTALL_DIR=.",
                     *shlex.split(settings.get("cmake-args", ""))]
        # CMake's own output goes to stderr, which pip shows with -v and on failure.
        log = sys.stderr
        _run(configure, log)
        _run(["cmake", "--build", build_dir, "--target", "qzt38_python", "qzt38_python_dist_info",
              "--parallel", _parallel_level()], log)
        _run(["cmake", "--install", build_dir, "--component", "python", "--prefix", stage, "--strip"], log)
    finally:
        if not kept:
            shutil.rmtree(build_dir, ignore_errors=True)


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _zip_time():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))  # 1980-01-01, the earliest a zip holds
    return tuple(time.gmtime(max(epoch, 315532800)))[:6]


def pack_wheel(stage, wheel_directory):
    """Packs the installed tree in stage, its .dist-info completed with WHEEL
    and RECORD, into a wheel in wheel_directory; gives the wheel's name."""
    table = project()
    tag = wheel_tag()
    dist_info = dist_info_name(table)
    if not os.path.isfile(os.path.join(stage, dist_info, "METADATA")):
        raise BuildError(f"the build installed no {dist_info}/METADATA")
    with open(os.path.join(stage, dist_info, "WHEEL"), "w", encoding="utf-8", newline="\n") as file:
        file.write(f"Wheel-Version: 1.0\nGenerator: qzt38_build ({table['version']})\n"
                   f"Root-Is-Purelib: false\nTag: {tag}\n")
    files = []
    for folder, folders, names in os.walk(stage):
        folders.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            files.append((os.path.relpath(path, stage).replace(os.sep, "/"), path))
    # The package first, the .dist-info last, as installers read them.
    files.sort(key=lambda item: (item[0].startswith(dist_info + "/"), item[0]))
    wheel_name = f"{NAME}-{table['version']}-{tag}.whl"
    record = []
    when = _zip_time()
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w", zipfile.ZIP_DEFLATED) as wheel:
        def add(name, data, mode):
            info = zipfile.ZipInfo(name, when)
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(info, data)

        for name, path in files:
            with open(path, "rb") as file:
                data = file.read()
            add(name, data, 0o755 if os.access(path, os.X_OK) else 0o644)
            record.append(_record_line(name, data))
        record.append(f"{dist_info}/RECORD,,")
        add(f"{dist_info}/RECORD", ("\n".join(record) + "\n").encode(), 0o644)
    return wheel_name


# ------------------------------------------------------------------ sdist

def _source_files():
    """The files of the tree that git knows (tracked, or new and not ignored);
    outside a git checkout, every file but the build folders."""
    try:
        listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                                cwd=SOURCE_DIR, capture_output=True, check=True).stdout
        names = [name.decode() for name in listed.split(b"\0") if name]
    except (OSError, subprocess.CalledProcessError):
        names = []
        for folder, folders, files in os.walk(SOURCE_DIR):
            folders[:] = [f for f in folders if not (f in (".git", "__pycache__") or
                                                     (folder == SOURCE_DIR and f.startswith(("build", "obj-"))))]
            names += [os.path.relpath(os.path.join(folder, name), SOURCE_DIR) for name in files]
    return sorted(name for name in names if os.path.lexists(os.path.join(SOURCE_DIR, name)))


# --------------------------------------------------------------- the hooks

def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    return os.path.basename(write_dist_info(metadata_directory))


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    with tempfile.TemporaryDirectory(prefix="qzt38-wheel-") as stage:
        cmake_install(stage, config_settings)
        return pack_wheel(stage, wheel_directory)


def build_sdist(sdist_directory, config_settings=None):
    table = project()
    base = f"{NAME}-{table['version']}"
    text, _ = metadata(table)
    when = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    name = base + ".tar.gz"
    with tarfile.open(os.path.join(sdist_directory, name), "w:gz", format=tarfile.PAX_FORMAT) as sdist:
        def normalise(info):
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            info.mtime = when
            info.mode = 0o755 if info.mode & 0o100 else 0o644
            return info

        for path in _source_files():
            sdist.add(os.path.join(SOURCE_DIR, path), f"{base}/{path}", recursive=False, filter=normalise)
        data = text.encode()
        info = normalise(tarfile.TarInfo(f"{base}/PKG-INFO"))
        info.size = len(data)
        sdist.addfile(info, io.BytesIO(data))
    return name


def _main(argv):
    if len(argv) != 2 or argv[0] != "dist-info":
        print("usage: qzt38_build.py dist-info OUTPUT_DIR", file=sys.stderr)
        return 2
    try:
        write_dist_info(argv[1])
    except BuildError as error:
        print(f"qzt38_build.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(_main(sys.argv[1:]))
