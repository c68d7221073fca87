"""qzt38's batch calls on a Dask cluster: a bag of blocks, or a folder of key
files, converted by the cluster's workers.

    from distributed import Client
    import qzt38.dask

    with Client("tcp://scheduler:8786") as client:
        reports = qzt38.dask.convert_folder(client, "encode", "keys/", "encoded/")
        for name, report in reports.items():
            for message in report.messages():
                print(f"{name}: {message}")

A block is bytes of LF- or CRLF-ended texts, as lessambig reads them; each
block's results are what encode_lines, decode_lines or (check) check_lines
give for it, and a file's results, block after block, are byte for byte what
`lessambig COMMAND < FILE` prints. A report's messages are what lessambig
says of the same texts on standard error (for check: "text 7 is refused by
the encoder"), its texts numbered from 1 within the file.

Before it submits anything, each call asks every worker which qzt38 it
imports, and fails at once (WorkerSetupError, naming the workers and the
fix) when one has none, or another version than this process; the tasks then
run on those workers alone, so a worker that joins later without qzt38
never gets one. A worker that dies is replaced by the others: its tasks run
again there. A call that has not finished within `timeout` seconds raises
ConversionTimeout, its tasks cancelled.

This module imports dask and distributed; the package qzt38 itself needs
neither.
"""

from __future__ import annotations

import collections.abc
import os
import threading
import time
import typing

import dask
import dask.bag
import distributed
from dask.bytes import read_bytes

import qzt38

__all__ = ["COMMANDS", "BlockResult", "FileReport", "ClusterError", "WorkerSetupError", "ConversionTimeout",
           "check_workers", "convert_bag", "convert_folder"]

COMMANDS = ("encode", "decode", "check")
DEFAULT_TIMEOUT = 3600.0
DEFAULT_BLOCK_SIZE = 64 << 20

# How a refused text's result line starts. Other result lines are letters and
# digits only and never hold it.
_REFUSAL_STARTS = {
    "encode": qzt38.INVALID_INPUT_BYTES,
    "decode": qzt38.UNACCEPTABLE_INPUT_PREFIX_BYTES,
    "check": qzt38.INVALID_INPUT_BYTES,
}


class ClusterError(RuntimeError):
    """The cluster cannot run the conversion."""


class WorkerSetupError(ClusterError):
    """Some worker imports no qzt38, or another version than this process."""

    def __init__(self, message: str, workers: dict[str, str | None]):
        super().__init__(message)
        #: {worker address: the version it imports, None for none}
        self.workers = workers


class ConversionTimeout(ClusterError, TimeoutError):
    """The conversion did not finish in time."""


class BlockResult(typing.NamedTuple):
    """One block converted: the result lines, how many texts the block holds,
    and the indices (from 0) of the texts refused and, for check, of the
    texts the encoder accepts that do not come back from their encoding."""

    results: bytes
    texts: int
    refused: list[int]
    not_back: list[int]


class FileReport(typing.NamedTuple):
    """One file converted: how many texts it holds and the numbers (from 1)
    of the texts refused and, for check, of those that do not come back."""

    command: str
    texts: int
    refused: list[int]
    not_back: list[int]

    @property
    def failed(self) -> bool:
        """Whether lessambig would exit with status 1 for the file."""
        return bool(self.refused or self.not_back)

    def messages(self) -> list[str]:
        """What lessambig says on standard error of the file's texts, in text
        order, without its "lessambig: " prefix: for check, each text the
        encoder refuses or that does not come back; nothing for encode and
        decode, whose refusals are result lines."""
        if self.command != "check":
            return []
        verdicts = [(number, "is refused by the encoder") for number in self.refused]
        verdicts += [(number, "does not survive the round trip") for number in self.not_back]
        return [f"text {number} {verdict}" for number, verdict in sorted(verdicts)]


# ------------------------------------------------------------ on the workers

def _count_texts(block: bytes) -> int:
    """One text for each LF, and one more for a last text without one."""
    return block.count(b"\n") + (1 if block and not block.endswith(b"\n") else 0)


def _lines_starting(results: bytes, start: bytes) -> list[int]:
    """The indices of the result lines that start with `start`."""
    positions = [0] if results.startswith(start) else []
    at = results.find(b"\n" + start)
    while at >= 0:
        positions.append(at + 1)
        at = results.find(b"\n" + start, at + 1)
    indices = []
    line = 0
    counted = 0
    for position in positions:
        line += results.count(b"\n", counted, position)
        counted = position
        indices.append(line)
    return indices


def convert_block(command: str, block: bytes) -> BlockResult:
    """A block converted as lessambig converts it."""
    if command == "check":
        results, failed = qzt38.check_lines(block)
        refused = _lines_starting(results, _REFUSAL_STARTS[command])
        refused_set = set(refused)
        return BlockResult(results, _count_texts(block), refused, [i for i in failed if i not in refused_set])
    results = qzt38.encode_lines(block) if command == "encode" else qzt38.decode_lines(block)
    return BlockResult(results, _count_texts(block), _lines_starting(results, _REFUSAL_STARTS[command]), [])


def _as_partition(block: bytes) -> list[bytes]:
    return [block]


def _convert_partition(blocks: collections.abc.Sequence[bytes], command: str) -> list[BlockResult]:
    return [convert_block(command, block) for block in blocks]


def _write_file(path: str, command: str, parts: collections.abc.Sequence[collections.abc.Sequence[BlockResult]]) -> FileReport:
    """Writes a file's converted blocks in order, through a file beside it
    that replaces it at the end."""
    refused: list[int] = []
    not_back: list[int] = []
    texts = 0
    partial = path + ".part"
    with open(partial, "wb") as out:
        for part in parts:
            for block in part:
                out.write(block.results)
                refused += [texts + index + 1 for index in block.refused]
                not_back += [texts + index + 1 for index in block.not_back]
                texts += block.texts
    os.replace(partial, path)
    return FileReport(command, texts, refused, not_back)


# -------------------------------------------------------------- on the client

def _check_command(command: str) -> None:
    if command not in COMMANDS:
        raise ValueError(f"command must be one of {', '.join(COMMANDS)}, not {command!r}")


class _Deadline:
    def __init__(self, timeout: float | None):
        self.timeout = timeout
        self.end = None if timeout is None else time.monotonic() + timeout

    def left(self) -> float | None:
        return None if self.end is None else max(self.end - time.monotonic(), 0.0)

    def expired(self, what: str) -> ConversionTimeout:
        return ConversionTimeout(f"{what} did not finish within the timeout of {self.timeout:g} s")


def _workers_versions(client: distributed.Client, deadline: _Deadline) -> dict[str, str | None]:
    """{worker address: the qzt38 version it imports, or None}, each
    worker asked by the scheduler within the time left."""
    answer: dict = {}

    def ask() -> None:
        try:
            answer["versions"] = client.get_versions(packages=["qzt38"])
        except BaseException as error:  # noqa: B902 - raised again on this thread
            answer["error"] = error

    # A daemon thread, so that a question left unanswered keeps no process alive.
    asking = threading.Thread(target=ask, name="qzt38-versions", daemon=True)
    asking.start()
    asking.join(deadline.left())
    if asking.is_alive():
        raise deadline.expired("asking the workers which qzt38 they import")
    if "error" in answer:
        raise answer["error"]
    return {address: info.get("packages", {}).get("qzt38") for address, info in answer["versions"]["workers"].items()}


def check_workers(client: distributed.Client, timeout: float | None = DEFAULT_TIMEOUT) -> list[str]:
    """The addresses of the cluster's workers, once each of them is found
    to import qzt38 at this process's version. Waits for a first worker
    within `timeout`; raises WorkerSetupError when some worker imports no
    qzt38 or another version, ConversionTimeout when no worker comes."""
    deadline = _Deadline(timeout)
    try:
        client.wait_for_workers(1, timeout=deadline.left())
    except TimeoutError:
        raise ConversionTimeout(f"the scheduler {client.scheduler.address} has no worker: none came within "
                                f"the timeout of {timeout:g} s") from None
    versions = _workers_versions(client, deadline)
    if not versions:
        raise ClusterError(f"the scheduler {client.scheduler.address} has no worker")
    wrong = {address: version for address, version in versions.items() if version != qzt38.__version__}
    if wrong:
        described = "; ".join(f"{address} ({'no qzt38' if version is None else 'qzt38 ' + version})"
                              for address, version in sorted(wrong.items()))
        raise WorkerSetupError(
            f"{len(wrong)} of {len(versions)} workers cannot convert: {described}. This process imports qzt38 "
            f"{qzt38.__version__}. Install qzt38 {qzt38.__version__} into the Python of those workers (pip "
            f"install qzt38=={qzt38.__version__} from a clone's wheel, or the python3-qzt38 package), or start "
            f"them from a Python that has it, then run again.", wrong)
    return sorted(versions)


def _compute(client: distributed.Client, collections: list, workers: list[str], deadline: _Deadline) -> list:
    """The collections computed on `workers` alone, within the time left."""
    futures = client.compute(collections, workers=workers, allow_other_workers=False)
    try:
        distributed.wait(futures, timeout=deadline.left())
    except TimeoutError:
        client.cancel(futures)
        raise deadline.expired(f"the conversion on {len(workers)} workers") from None
    return client.gather(futures)


def convert_bag(client: distributed.Client, command: str, bag: dask.bag.Bag,
                timeout: float | None = DEFAULT_TIMEOUT) -> list[BlockResult]:
    """Each block of `bag` (bytes of lines) converted on the cluster, in the
    bag's order."""
    _check_command(command)
    deadline = _Deadline(timeout)
    workers = check_workers(client, deadline.left())
    converted = bag.map_partitions(_convert_partition, command).to_delayed()
    return [block for part in _compute(client, converted, workers, deadline) for block in part]


def convert_folder(client: distributed.Client, command: str, input_dir: str, output_dir: str,
                   block_size: int = DEFAULT_BLOCK_SIZE,
                   timeout: float | None = DEFAULT_TIMEOUT) -> dict[str, FileReport]:
    """Converts every regular file of input_dir on the cluster into the file
    of the same name in output_dir, in blocks of about block_size bytes cut
    after a line end. Both folders must be reachable under the same path
    from every worker. Gives each file's report by its name."""
    _check_command(command)
    if block_size < 1:
        raise ValueError("block_size must be at least 1")
    deadline = _Deadline(timeout)
    names = sorted(name for name in os.listdir(input_dir) if os.path.isfile(os.path.join(input_dir, name)))
    workers = check_workers(client, deadline.left())
    if not names:
        return {}
    paths = [os.path.abspath(os.path.join(input_dir, name)) for name in names]
    _, blocks = read_bytes(paths, delimiter=b"\n", blocksize=block_size, sample=False)
    # One partition a block, the files' blocks one after another.
    partitions = [dask.delayed(_as_partition)(block) for file_blocks in blocks for block in file_blocks]
    converted = dask.bag.from_delayed(partitions).map_partitions(_convert_partition, command).to_delayed()
    writes = []
    first = 0
    for name, file_blocks in zip(names, blocks):
        parts = converted[first:first + len(file_blocks)]
        first += len(file_blocks)
        out_path = os.path.abspath(os.path.join(output_dir, name))
        writes.append(dask.delayed(_write_file)(out_path, command, parts))
    return dict(zip(names, _compute(client, writes, workers, deadline)))
