"""What every test of the package shares: which copy of qzt38 it imports,
the filter to compare with, a watchdog per test, and no skipped test.

QZT38_MODULE_DIR names the folder holding the package qzt38 (a build's
python/ folder, or an installed dist-packages); the tests then import that
copy and no other. QZT38_LESSAMBIG names the filter (default: lessambig on
the PATH). QZT38_EXPECTED_VERSION, when set, is the version the package must
report.
"""

import faulthandler
import os
import shutil
import sys

import pytest

_module_dir = os.environ.get("QZT38_MODULE_DIR")
if _module_dir:
    sys.path.insert(0, os.path.abspath(_module_dir))

import qzt38  # noqa: E402

if _module_dir:
    _imported_from = os.path.dirname(os.path.dirname(os.path.abspath(qzt38.__file__)))
    assert os.path.samefile(_imported_from, _module_dir), f"qzt38 imported from {qzt38.__file__}"

# A test still running after this many seconds ends the run with a traceback.
TEST_TIMEOUT = float(os.environ.get("QZT38_TEST_TIMEOUT", "120"))


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_call(item):
    faulthandler.dump_traceback_later(TEST_TIMEOUT, exit=True)
    try:
        yield
    finally:
        faulthandler.cancel_dump_traceback_later()


_skipped = []


def pytest_runtest_logreport(report):
    if report.skipped:
        _skipped.append(report.nodeid)


def pytest_sessionfinish(session, exitstatus):
    # A skipped test is one that did not run: the run fails.
    if _skipped and exitstatus == 0:
        print(f"\nskipped, so failed: {', '.join(_skipped)}", file=sys.stderr)
        session.exitstatus = 1


@pytest.fixture(scope="session")
def lessambig():
    path = os.environ.get("QZT38_LESSAMBIG") or shutil.which("lessambig")
    if not path:
        pytest.fail("no lessambig: set QZT38_LESSAMBIG or put it on the PATH")
    return path
