#!/usr/bin/env bash
# The SQLite and PostgreSQL functions against plain SQL, upper(key) and a
# built-in conversion (hex, base64), on a column of 1,000,000 keys
# (bench/db_bench.py says what is timed). Builds a release with both
# extensions into build/db-bench unless given a build folder that has them;
# the PostgreSQL server is one of the benchmark's own in a temporary folder.
#   bash bench/db_bench.sh [BUILD_DIR] [ROUNDS] [INTERLEAVE]
# INTERLEAVE: a program that times shell commands in interleaved rounds,
# through which the queries run as commands (bench/db_bench.py says how).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/db-bench}
rounds=${2:-11}
if [ $# -eq 0 ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_WINDOW=OFF -DQZT38_BUILD_TESTS=OFF \
    -DQZT38_BUILD_BENCH=OFF -DQZT38_BUILD_SQLITE=ON -DQZT38_BUILD_POSTGRESQL=ON > /dev/null
  cmake --build "$build" -j 6 --target qzt38_sqlite qzt38_postgresql > /dev/null
fi

# shellcheck source=../tests/postgresql/pg_server.sh source-path=SCRIPTDIR
source tests/postgresql/pg_server.sh
trap pg_server_remove EXIT
trap 'exit 130' INT TERM
pg_server_start
sql_version=$(sed -n "s/^default_version = '\(.*\)'\$/\1/p" postgresql/qzt38.control)
pg_module_functions "$build/postgresql/qzt38.so" "postgresql/qzt38--$sql_version.sql"
pg_sql -f "$pg_dir/functions.sql"

echo "machine: $(nproc) processors, $(uptime)"
/usr/bin/python3 bench/db_bench.py "$PWD/$build/sqlite/qzt38.so" "$rounds" ${3:+"$3"}
