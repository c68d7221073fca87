"""Prints NAME=PATH for each CPython of pyenv that the package builds for
(3.9 and later), one a line, for tests/python/CMakeLists.txt. pyenv's root is
PYENV_ROOT, or the folder of the pyenv on the PATH; without pyenv it prints
nothing."""

import os
import shutil
import subprocess
import sys

MINIMUM = (3, 9)


def pyenv_root():
    if os.environ.get("PYENV_ROOT"):
        return os.environ["PYENV_ROOT"]
    pyenv = shutil.which("pyenv")
    # pyenv's bin/pyenv links to libexec/pyenv, under the root.
    return os.path.dirname(os.path.dirname(os.path.realpath(pyenv))) if pyenv else None


def main():
    root = pyenv_root()
    versions = os.path.join(root, "versions") if root else None
    if not versions or not os.path.isdir(versions):
        return 0
    for name in sorted(os.listdir(versions)):
        python = os.path.join(versions, name, "bin", "python3")
        if not os.access(python, os.X_OK):
            continue
        try:
            found = subprocess.run([python, "-c", "import sys; print(sys.implementation.name, *sys.version_info[:2])"],
                                   capture_output=True, text=True, timeout=30).stdout.split()
        except (OSError, subprocess.TimeoutExpired):
            continue
        if len(found) == 3 and found[0] == "cpython" and (int(found[1]), int(found[2])) >= MINIMUM:
            print(f"{name}={python}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
