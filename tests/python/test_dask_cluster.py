"""examples/dask_keys.py against a cluster started from the command line on
127.0.0.1: a `dask scheduler` and two `dask worker` processes (without a
nanny, so that a killed worker stays dead). The run goes on when a worker is
killed under it, and stops at once, naming the worker, when one imports no
qzt38 or another version. Every wait is bounded; every process started here
is ended."""

import os
import random
import signal
import subprocess
import sys
import time

import distributed
import pytest
import qzt38
from reference_cases import ALPHANUM

EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "dask_keys.py")
MODULE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(qzt38.__file__)))
START_TIMEOUT = 60


def wait_for(what, condition, timeout=START_TIMEOUT, every=0.05):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            raise AssertionError(f"{what}: not within {timeout} s")
        time.sleep(every)


class Cluster:
    """A scheduler and its workers, each a process of its own."""

    def __init__(self, folder):
        self.folder = folder
        self.scheduler_file = str(folder / "scheduler.json")
        self.processes = {}
        # Its web server on a free port too: another cluster may listen on the default one.
        self.start("scheduler", ["scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                                 "--dashboard-address", "127.0.0.1:0",
                                 "--scheduler-file", self.scheduler_file], MODULE_ROOT)
        wait_for("the scheduler's file", lambda: os.path.exists(self.scheduler_file) and
                 os.path.getsize(self.scheduler_file) > 0)
        self.client = distributed.Client(scheduler_file=self.scheduler_file, timeout=START_TIMEOUT)
        self.address = self.client.scheduler.address

    def start(self, name, arguments, pythonpath):
        log = open(self.folder / f"{name}.log", "wb")
        env = {**os.environ, "PYTHONPATH": pythonpath, "DASK_DISTRIBUTED__WORKER__DAEMON": "False"}
        self.processes[name] = subprocess.Popen(["dask", *arguments], stdin=subprocess.DEVNULL, stdout=log,
                                                stderr=subprocess.STDOUT, env=env, cwd=self.folder,
                                                start_new_session=True)
        log.close()

    def start_worker(self, name, pythonpath=MODULE_ROOT):
        """Starts a worker; gives its address once the scheduler has it."""
        local = self.folder / f"space-{name}"
        local.mkdir()
        self.start(name, ["worker", "--scheduler-file", self.scheduler_file, "--name", name, "--nthreads", "1",
                          "--no-nanny", "--no-dashboard", "--host", "127.0.0.1", "--local-directory", str(local),
                          "--death-timeout", str(START_TIMEOUT)], pythonpath)
        wait_for(f"worker {name}", lambda: self.worker_address(name) is not None)
        return self.worker_address(name)

    def worker_address(self, name):
        for address, worker in self.client.scheduler_info()["workers"].items():
            if worker.get("name") == name:
                return address
        return None

    def kill(self, name):
        self.processes[name].kill()
        self.processes[name].wait(10)

    def close(self):
        self.client.close()
        for process in reversed(list(self.processes.values())):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
        for process in self.processes.values():
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(10)


@pytest.fixture
def cluster(tmp_path):
    folder = tmp_path / "cluster"
    folder.mkdir()
    cluster = Cluster(folder)
    try:
        cluster.start_worker("a")
        cluster.start_worker("b")
        yield cluster
    finally:
        cluster.close()


def key_folder(folder, files=6, keys=2000):
    rng = random.Random(6)
    alphabet = ALPHANUM.encode()
    folder.mkdir()
    for number in range(files):
        lines = [bytes(rng.choices(alphabet, k=16)) for _ in range(keys)]
        lines[number * 7] = b"not a key"
        (folder / f"keys-{number}.txt").write_bytes(b"\n".join(lines) + b"\n")
    return sorted(os.listdir(folder))


def start_example(cluster, command, source, target, *options):
    target.mkdir()
    return subprocess.Popen([sys.executable, EXAMPLE, "--scheduler", cluster.address, *options, command,
                             str(source), str(target)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env={**os.environ, "PYTHONPATH": MODULE_ROOT})


def test_a_killed_worker_s_tasks_run_on_the_other(cluster, tmp_path, lessambig):
    keys = tmp_path / "keys"
    names = key_folder(keys)
    # Small blocks: some thousand tasks, so that the run is under way when the worker dies.
    example = start_example(cluster, "check", keys, tmp_path / "out", "--block-size", "64", "--timeout", "120")
    try:
        worker_b = cluster.worker_address("b")
        wait_for("a task on worker b", lambda: cluster.client.processing([worker_b]).get(worker_b)
                 or example.poll() is not None, every=0.01)
        assert example.poll() is None, "the run was over before worker b got a task"
        cluster.kill("b")
        stdout, stderr = example.communicate(timeout=180)
    finally:
        if example.poll() is None:
            example.kill()
            example.wait(10)
    assert example.returncode == 1, stderr.decode()
    said = b""
    for name in names:
        expected = subprocess.run([lessambig, "check"], stdin=open(keys / name, "rb"), capture_output=True,
                                  timeout=60)
        assert (tmp_path / "out" / name).read_bytes() == expected.stdout, name
        said += b"".join(name.encode() + b": " + line[len(b"lessambig: "):] + b"\n"
                         for line in expected.stderr.splitlines())
    assert stderr == said
    assert cluster.worker_address("b") is None


def make_package(folder, init):
    """A folder for PYTHONPATH whose package qzt38 is `init`."""
    (folder / "qzt38").mkdir(parents=True)
    (folder / "qzt38" / "__init__.py").write_text(init)
    return str(folder)


# The worker that imports no qzt38 finds one that fails as a missing module
# does, so that a copy installed on the system is not found either.
WITHOUT_QZT38 = 'raise ModuleNotFoundError("No module named \'qzt38\'", name="qzt38")\n'


@pytest.mark.parametrize("init, described", [
    (WITHOUT_QZT38, "no qzt38"),
    ('__version__ = "0.0.1"\n', "qzt38 0.0.1"),
], ids=["without qzt38", "another version"])
def test_a_worker_that_cannot_convert_stops_the_run_at_once(cluster, tmp_path, init, described):
    address = cluster.start_worker("c", make_package(tmp_path / "path", init))
    keys = tmp_path / "keys"
    key_folder(keys, files=1)
    started = time.monotonic()
    example = start_example(cluster, "encode", keys, tmp_path / "out")
    try:
        _, stderr = example.communicate(timeout=60)
    finally:
        if example.poll() is None:
            example.kill()
            example.wait(10)
    took = time.monotonic() - started
    message = stderr.decode()
    assert example.returncode == 5, message
    assert f"1 of 3 workers cannot convert: {address} ({described})." in message
    assert f"Install qzt38 {qzt38.__version__} into the Python of those workers" in message
    assert message.count("\n") == 1, message
    assert took < 20, took
    # Nothing was submitted: no result was written.
    assert os.listdir(tmp_path / "out") == []
    # The cluster is as it was: the other workers still convert.
    assert cluster.worker_address("a") and cluster.worker_address("b")


def test_a_run_its_workers_all_left_ends_at_its_timeout(cluster, tmp_path):
    keys = tmp_path / "keys"
    key_folder(keys)
    example = start_example(cluster, "encode", keys, tmp_path / "out", "--block-size", "64", "--timeout", "10")
    started = time.monotonic()
    try:
        workers = [cluster.worker_address("a"), cluster.worker_address("b")]
        wait_for("tasks on the workers", lambda: any(cluster.client.processing(workers).values())
                 or example.poll() is not None, every=0.01)
        assert example.poll() is None, "the run was over before the workers left"
        cluster.kill("a")
        cluster.kill("b")
        _, stderr = example.communicate(timeout=60)
    finally:
        if example.poll() is None:
            example.kill()
            example.wait(10)
    message = stderr.decode()
    assert example.returncode == 5, message
    assert message.endswith("did not finish within the timeout of 10 s\n"), message
    assert time.monotonic() - started < 30
