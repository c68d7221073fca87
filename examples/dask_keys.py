#!/usr/bin/python3
"""Convert a folder of key files with qzt38 on a Dask cluster.

    dask_keys.py encode keys/ encoded/                       # a local cluster
    dask_keys.py --scheduler tcp://host:8786 encode keys/ encoded/

Each regular file of INPUT_DIR (LF- or CRLF-ended texts, as lessambig reads
them) is read in blocks that end at a line end, the workers convert the
blocks with qzt38's batch calls, and each file's results are written to the
file of the same name in OUTPUT_DIR, byte for byte what `lessambig COMMAND <
FILE` prints. The folders must be reachable under the same path from every
worker (a shared file system when the workers are on other machines).

Exit status: 0 when every text was converted, 1 when some text was refused
or (check) failed the round trip, 2 for a usage error; as lessambig's.
"""

import argparse
import os
import sys

import dask
import dask.bag
from dask.bytes import read_bytes
from distributed import Client, LocalCluster

import qzt38

BATCH_CALLS = {
    "encode": qzt38.encode_lines,
    "decode": qzt38.decode_lines,
}
# How a refused text's result line starts. Other result lines are letters and
# digits only and never hold it, so counting it counts the refusals.
REFUSAL_STARTS = {
    "encode": qzt38.INVALID_INPUT_TEXT.encode(),
    "decode": qzt38.UNACCEPTABLE_INPUT_PREFIX.encode(),
}


def count_texts(block):
    """The texts of a block: one for each LF, and one more for a last text without one."""
    return block.count(b"\n") + (1 if block and not block.endswith(b"\n") else 0)


def convert_block(command, block):
    """(results, number of texts, failed): failed is the list of the indices
    from 0 of the texts that fail the check, or the number of texts refused."""
    if command == "check":
        out, failed = qzt38.check_lines(block)
        return out, count_texts(block), failed
    out = BATCH_CALLS[command](block)
    start = REFUSAL_STARTS[command]
    return out, count_texts(block), out.count(b"\n" + start) + out.startswith(start)


def convert_partition(blocks, command):
    return [convert_block(command, block) for block in blocks]


def write_results(path, parts):
    """Writes a file's converted blocks in order. Gives the numbers (from 1)
    of the texts that failed the check, or the number of texts refused."""
    failed = []
    refused = 0
    texts_before = 0
    partial = path + ".part"
    with open(partial, "wb") as out:
        for part in parts:
            for results, texts, failed_here in part:
                out.write(results)
                if isinstance(failed_here, list):
                    failed.extend(texts_before + index + 1 for index in failed_here)
                else:
                    refused += failed_here
                texts_before += texts
    os.replace(partial, path)
    return failed or refused


def convert_folder(client, command, input_dir, output_dir, block_size):
    """Converts every file of input_dir on the client's cluster. Gives for
    each file's name what write_results gives."""
    names = sorted(name for name in os.listdir(input_dir) if os.path.isfile(os.path.join(input_dir, name)))
    if not names:
        return {}
    paths = [os.path.abspath(os.path.join(input_dir, name)) for name in names]
    _, blocks = read_bytes(paths, delimiter=b"\n", blocksize=block_size, sample=False)
    # One partition a block, the files' blocks one after another.
    partitions = [dask.delayed(lambda block: [block])(block) for file_blocks in blocks for block in file_blocks]
    converted = dask.bag.from_delayed(partitions).map_partitions(convert_partition, command).to_delayed()
    writes = []
    first = 0
    for name, file_blocks in zip(names, blocks):
        parts = converted[first : first + len(file_blocks)]
        first += len(file_blocks)
        out_path = os.path.abspath(os.path.join(output_dir, name))
        writes.append(dask.delayed(write_results)(out_path, parts))
    return dict(zip(names, client.compute(writes, sync=True)))


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", metavar="ADDRESS", help="the scheduler of a running cluster")
    where.add_argument("--workers", type=int, default=2, metavar="N",
                       help="workers of a local cluster (default 2)")
    parser.add_argument("--processes", action="store_true",
                        help="local workers in processes of their own, not threads")
    parser.add_argument("--block-size", type=int, default=64 << 20, metavar="BYTES",
                        help="bytes of a file to a task, cut at a line end (default 64 MiB)")
    parser.add_argument("command", choices=["encode", "decode", "check"])
    parser.add_argument("input_dir")
    parser.add_argument("output_dir")
    args = parser.parse_args(argv)
    if args.workers < 1 or args.block_size < 1:
        parser.error("--workers and --block-size take a number above 0")
    if not os.path.isdir(args.input_dir) or not os.path.isdir(args.output_dir):
        parser.error("INPUT_DIR and OUTPUT_DIR must be folders")
    if os.path.samefile(args.input_dir, args.output_dir):
        parser.error("OUTPUT_DIR must not be INPUT_DIR")
    return args


def main(argv):
    args = parse_arguments(argv)
    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=args.processes,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        failures = convert_folder(client, args.command, args.input_dir, args.output_dir, args.block_size)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    for name, failed in failures.items():
        if isinstance(failed, list):
            for number in failed:
                print(f"{name}: text {number} fails the check", file=sys.stderr)
        elif failed:
            print(f"{name}: {failed} text{'s' if failed > 1 else ''} refused", file=sys.stderr)
    return 1 if any(failures.values()) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
