"""The database functions against the same conversion in plain SQL and against upper().

Each engine holds a column of 1,000,000 random 16-character keys (letters and
digits) and sums the lengths of their conversions three ways, in interleaved
rounds (each round runs every query once, in an order rotated from round to
round, after one warm-up round that is not counted):

  ext    SELECT sum(length(lessambig_encode(key)))
  plain  the same conversion in plain SQL: a validity test, then fifteen nested replace() calls
  floor  SELECT sum(length(upper(key))): a built-in making a fresh text of each key
  peer   a built-in conversion of each key: hex(key) in SQLite,
         encode(key::bytea, 'base64') in PostgreSQL

Prints, for each engine, the median time of each query and the median and
range of the per-round ratios plain/ext (above 1: the extension is faster),
ext/floor and ext/peer (the extension's cost over the built-in's).

  db_bench.py SQLITE_MODULE [ROUNDS] [INTERLEAVE]
      with PGHOST etc. set for a server that has the functions (db_bench.sh does it)

With INTERLEAVE, a program that times shell commands in interleaved rounds in
the same way (such as an interleave.py, called as INTERLEAVE -n ROUNDS
COMMAND...), the queries are run as commands instead: the sqlite3 shell on a
database file, or psql, each command running its query three times in one
session, so that the start-up of the shell counts a third as much. The first
command, ext, is the baseline: its ratios are ext's time over plain's and over
floor's.
"""
import os
import random
import re
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

ALPHANUM = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
INVALID = "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
PAIRS = list(zip("x0oO1lLiI5sS2zZ", "346789ABCDEFGHJ"))
KEYS = 1_000_000


def nested_replace(column):
    expression = column
    for character, safe in PAIRS:
        expression = f"replace({expression}, '{character}', 'x{safe}')"
    return f"'p' || {expression} || 'p'"


# What a database user would write; the escape character is replaced first.
SQLITE_PLAIN = (f"CASE WHEN key GLOB '*[^0-9A-Za-z]*' THEN '{INVALID}' ELSE {nested_replace('key')} END")
POSTGRES_PLAIN = f"CASE WHEN key ~ '[^0-9A-Za-z]' THEN '{INVALID}' ELSE {nested_replace('key')} END"
QUERIES = {
    "ext": "SELECT sum(length(lessambig_encode(key))) FROM keys",
    "floor": "SELECT sum(length(upper(key))) FROM keys",
}
SQLITE_PEER = "hex(key)"
POSTGRES_PEER = "encode(key::bytea, 'base64')"


def queries(plain, peer):
    return {"ext": QUERIES["ext"], "plain": f"SELECT sum(length({plain})) FROM keys", "floor": QUERIES["floor"],
            "peer": f"SELECT sum(length({peer})) FROM keys"}


def interleave(run_round, names, rounds):
    """run_round(order) -> {name: seconds}; returns {name: [seconds per counted round]}."""
    times = {name: [] for name in names}
    for r in range(rounds + 1):
        order = names[r % len(names):] + names[: r % len(names)]
        took = run_round(order)
        if r:
            for name in names:
                times[name].append(took[name])
    return times


def report(engine, times):
    print(f"{engine}: {len(times['ext'])} rounds of {KEYS:,} keys")
    for name in ("ext", "plain", "floor", "peer"):
        print(f"  {name:5} median {statistics.median(times[name]) * 1000:8.1f} ms"
              f"  range {min(times[name]) * 1000:.1f}-{max(times[name]) * 1000:.1f} ms")
    for label, over, under in (("plain/ext", "plain", "ext"), ("ext/floor", "ext", "floor"),
                               ("ext/peer", "ext", "peer")):
        ratios = [a / b for a, b in zip(times[over], times[under])]
        print(f"  {label:9} median {statistics.median(ratios):5.2f}x  range {min(ratios):.2f}-{max(ratios):.2f}x")


def bench_sqlite(module, keys, rounds):
    db = sqlite3.connect(":memory:")
    db.enable_load_extension(True)
    db.execute("SELECT load_extension(?)", (module,))
    db.execute("CREATE TABLE keys (key TEXT NOT NULL)")
    db.executemany("INSERT INTO keys VALUES (?)", ((k,) for k in keys))
    sql = queries(SQLITE_PLAIN, SQLITE_PEER)
    sums = {db.execute(q).fetchone()[0] for q in (sql["ext"], sql["plain"])}
    assert len(sums) == 1, f"the extension and plain SQL disagree: {sums}"

    def run_round(order):
        took = {}
        for name in order:
            start = time.perf_counter()
            db.execute(sql[name]).fetchone()
            took[name] = time.perf_counter() - start
        return took

    report("SQLite " + sqlite3.sqlite_version, interleave(run_round, list(sql), rounds))


def psql(script):
    return subprocess.run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1"], input=script, check=True,
                          capture_output=True, text=True).stdout


def bench_postgres(keys_file, rounds):
    # One backend, no workers and no JIT, so that every query is timed alike.
    setup = "SET max_parallel_workers_per_gather = 0; SET jit = off;\n"
    psql(f"CREATE TABLE keys (key text NOT NULL);\n\\copy keys FROM '{keys_file}'\nVACUUM ANALYZE keys;\n")
    sql = queries(POSTGRES_PLAIN, POSTGRES_PEER)
    sums = set(psql(setup + sql["ext"] + ";\n" + sql["plain"] + ";\n").split())
    assert len(sums) == 1, f"the extension and plain SQL disagree: {sums}"

    def run_round(order):
        script = setup + "\\timing on\n" + "".join(sql[name] + ";\n" for name in order)
        ms = [float(t) for t in re.findall(r"^Time: ([0-9.]+) ms", psql(script), re.M)]
        assert len(ms) == len(order), ms
        return {name: t / 1000 for name, t in zip(order, ms)}

    version = psql("SHOW server_version;").strip()
    report("PostgreSQL " + version, interleave(run_round, list(sql), rounds))


def as_commands(interleave, rounds, folder, module, keys):
    """Times the queries as shell commands by `interleave`, which prints its own report."""
    path = os.path.join(folder, "keys.db")
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE keys (key TEXT NOT NULL)")
    db.executemany("INSERT INTO keys VALUES (?)", ((k,) for k in keys))
    db.commit()
    db.close()
    setup = "SET max_parallel_workers_per_gather = 0; SET jit = off;"
    engines = (("SQLite " + sqlite3.sqlite_version, queries(SQLITE_PLAIN, SQLITE_PEER),
                lambda q: f"sqlite3 -batch {path} '.load {module}' " + " ".join([f'"{q};"'] * 3)),
               ("PostgreSQL", queries(POSTGRES_PLAIN, POSTGRES_PEER),
                lambda q: f"psql -X -q -A -t -c '{setup}' " + " ".join([f'-c "{q}"'] * 3)))
    for engine, sql, command in engines:
        print(f"{engine}: commands of three queries each over {KEYS:,} keys, baseline ext")
        sys.stdout.flush()
        subprocess.run([sys.executable, interleave, "-n", str(rounds)] + [command(sql[name]) for name in sql],
                       check=True)
        print(f"load: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


def main():
    module = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    interleave = sys.argv[3] if len(sys.argv) > 3 else None
    rng = random.Random(16)
    keys = ["".join(rng.choices(ALPHANUM, k=16)) for _ in range(KEYS)]
    with tempfile.TemporaryDirectory() as folder:
        keys_file = os.path.join(folder, "keys.txt")
        with open(keys_file, "w") as out:
            out.write("\n".join(keys) + "\n")
        os.chmod(folder, 0o755)
        os.chmod(keys_file, 0o644)
        print(f"load: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")
        if interleave is not None:
            psql(f"CREATE TABLE keys (key text NOT NULL);\n\\copy keys FROM '{keys_file}'\nVACUUM ANALYZE keys;\n")
            as_commands(interleave, rounds, folder, module, keys)
            return
        bench_sqlite(module, keys, rounds)
        print(f"load: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")
        bench_postgres(keys_file, rounds)
        print(f"load: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")


if __name__ == "__main__":
    main()
