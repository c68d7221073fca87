#!/usr/bin/env python3
"""Convert a folder of key files with qzt38 on a Dask cluster.

    dask_keys.py encode keys/ encoded/                       # a local cluster
    dask_keys.py --scheduler tcp://host:8786 encode keys/ encoded/

Each regular file of INPUT_DIR (LF- or CRLF-ended texts, as lessambig reads
them) is read in blocks that end at a line end, the workers convert the
blocks with qzt38's batch calls (qzt38.dask.convert_folder), and each file's
results are written to the file of the same name in OUTPUT_DIR, byte for
byte what `lessambig COMMAND < FILE` prints. For check, each text that fails
is reported on standard error as lessambig reports it, after the file's
name: "keys.txt: text 7 is refused by the encoder". The folders must be
reachable under the same path from every worker (a shared file system when
the workers are on other machines).

Before anything is submitted, every worker must import qzt38 at this
Python's version; otherwise the run stops at once, naming the workers.

Exit status: 0 when every text was converted, 1 when some text was refused
or (check) failed the round trip, 2 for a usage error, as lessambig's; 5 when
the cluster cannot run the conversion (a worker without qzt38 at this
version, no worker, or the timeout).
"""

import argparse
import logging
import os
import sys

from distributed import Client, LocalCluster

import qzt38.dask

EXIT_CLUSTER = 5


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", metavar="ADDRESS", help="the scheduler of a running cluster")
    where.add_argument("--workers", type=int, default=2, metavar="N",
                       help="workers of a local cluster (default 2)")
    parser.add_argument("--processes", action="store_true",
                        help="local workers in processes of their own, not threads")
    parser.add_argument("--block-size", type=int, default=qzt38.dask.DEFAULT_BLOCK_SIZE, metavar="BYTES",
                        help="bytes of a file to a task, cut at a line end (default 64 MiB)")
    parser.add_argument("--timeout", type=float, default=qzt38.dask.DEFAULT_TIMEOUT, metavar="SECONDS",
                        help="give up after this long (default 3600)")
    parser.add_argument("command", choices=qzt38.dask.COMMANDS)
    parser.add_argument("input_dir")
    parser.add_argument("output_dir")
    args = parser.parse_args(argv)
    if args.workers < 1 or args.block_size < 1 or not args.timeout > 0:
        parser.error("--workers, --block-size and --timeout take a number above 0")
    if not os.path.isdir(args.input_dir) or not os.path.isdir(args.output_dir):
        parser.error("INPUT_DIR and OUTPUT_DIR must be folders")
    if os.path.samefile(args.input_dir, args.output_dir):
        parser.error("OUTPUT_DIR must not be INPUT_DIR")
    return args


def main(argv):
    args = parse_arguments(argv)
    program = os.path.basename(sys.argv[0]) or "dask_keys.py"
    cluster = None
    try:
        if args.scheduler:
            # Connecting gives up as Dask's own default does, within the timeout.
            client = Client(args.scheduler, timeout=min(args.timeout, 30))
        else:
            # The scheduler's web server on a free port of the loopback: on its
            # default port another cluster may already listen. Dask's own
            # warnings (a slow event loop on a loaded machine) would mix with
            # the texts' reports on standard error; its errors still show.
            cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=args.processes,
                                   dashboard_address="127.0.0.1:0", silence_logs=logging.ERROR)
            client = Client(cluster)
    except OSError as error:
        print(f"{program}: no scheduler at {args.scheduler}: {error}", file=sys.stderr)
        return EXIT_CLUSTER
    try:
        reports = qzt38.dask.convert_folder(client, args.command, args.input_dir, args.output_dir,
                                            block_size=args.block_size, timeout=args.timeout)
    except qzt38.dask.ClusterError as error:
        print(f"{program}: {error}", file=sys.stderr)
        return EXIT_CLUSTER
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    for name, report in reports.items():
        for message in report.messages():
            print(f"{name}: {message}", file=sys.stderr)
    return 1 if any(report.failed for report in reports.values()) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
