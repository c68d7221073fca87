"""What the tests of an installed copy of the package share: venvs of any
CPython, pip run offline on Debian's wheels alone, and the package's own
tests run against the copy in a venv, with Debian's pytest."""

import importlib
import json
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
# Debian's pip, setuptools and wheel; the package's build needs none of them.
DEBIAN_WHEELS = "/usr/share/python-wheels"
# The tests that need nothing but the package and the standard library.
SUITE = ["test_single_text.py", "test_lines.py", "test_threads.py", "test_errors.py", "test_package.py"]
# Debian's pytest and what it imports, pure Python, for any interpreter.
PYTEST_MODULES = ["pytest", "_pytest", "pluggy", "iniconfig", "attr", "py", "exceptiongroup", "tomli"]
BUILD_TIMEOUT = 900


def offline_env(**more):
    """The environment of a pip run: no index, no cache, no version check,
    the build's jobs as the test command sets them (2 unless told)."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("PIP_")}
    env.update(PIP_NO_INDEX="1", PIP_FIND_LINKS=DEBIAN_WHEELS, PIP_NO_CACHE_DIR="1",
               PIP_DISABLE_PIP_VERSION_CHECK="1", PYTHONDONTWRITEBYTECODE="1",
               CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2"))
    env.update(more)
    return env


def run(command, timeout=120, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)


def run_ok(command, timeout=120, **kwargs):
    done = run(command, timeout=timeout, **kwargs)
    assert done.returncode == 0, f"{command} failed ({done.returncode}):\n{done.stdout}\n{done.stderr}"
    return done


class Venv:
    """A venv of `python` in `folder`, with the pip of that interpreter."""

    def __init__(self, python, folder):
        self.folder = str(folder)
        run_ok([python, "-m", "venv", self.folder], env=offline_env())
        self.python = os.path.join(self.folder, "bin", "python")
        self.site_packages = run_ok([self.python, "-c", "import sysconfig; print(sysconfig.get_paths()['purelib'])"
                                     ]).stdout.strip()

    def pip(self, *arguments, timeout=120):
        return run([self.python, "-m", "pip", *arguments], timeout=timeout, env=offline_env())

    def listing(self):
        """Every path under site-packages."""
        found = set()
        for folder, _, names in os.walk(self.site_packages):
            found.add(os.path.relpath(folder, self.site_packages))
            found.update(os.path.relpath(os.path.join(folder, name), self.site_packages) for name in names)
        return found

    def installed(self):
        listed = json.loads(run_ok([self.python, "-m", "pip", "list", "--format=json"], env=offline_env()).stdout)
        return {entry["name"]: entry["version"] for entry in listed}

    def metadata(self):
        """What importlib.metadata tells of qzt38 in the venv."""
        script = ("import importlib.metadata as m, json; d = m.distribution('qzt38'); "
                  "print(json.dumps({'version': d.version, 'license': d.metadata['License'], "
                  "'files': sorted(str(f) for f in d.files or [])}))")
        return json.loads(run_ok([self.python, "-c", script], env=offline_env()).stdout)


def pytest_links(folder):
    """A folder of links to Debian's pytest and its modules, for PYTHONPATH."""
    os.makedirs(folder, exist_ok=True)
    for name in PYTEST_MODULES:
        module = importlib.import_module(name)
        path = module.__file__
        if os.path.basename(path) == "__init__.py":
            path = os.path.dirname(path)
        os.symlink(path, os.path.join(folder, os.path.basename(path)))
    return str(folder)


def run_suite(python, module_dir, links, lessambig, tests=SUITE):
    """The package's tests under `python` against the copy in module_dir."""
    env = offline_env(PYTHONPATH=links, QZT38_MODULE_DIR=module_dir, QZT38_LESSAMBIG=lessambig,
                      PYTEST_DISABLE_PLUGIN_AUTOLOAD="1")
    env.pop("QZT38_EXPECTED_VERSION", None)
    # Debian's pytest uses parts of ast that later Pythons warn of.
    command = [python, "-m", "pytest", "-p", "no:cacheprovider", "--rootdir", HERE, "-q",
               "-W", "ignore::DeprecationWarning:_pytest.assertion.rewrite",
               *[os.path.join(HERE, test) for test in tests]]
    return run(command, timeout=BUILD_TIMEOUT, env=env, cwd=os.environ.get("TMPDIR", "/tmp"))


def source_tree_state():
    """What git sees of the tree, ignored files included (None outside git)."""
    done = run(["git", "-C", SOURCE_DIR, "status", "--porcelain", "--ignored", "--untracked-files=all", "--",
                ".", ":!build*", ":!obj-*"])
    return done.stdout if done.returncode == 0 else None

