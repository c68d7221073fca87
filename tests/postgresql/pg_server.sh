# shellcheck shell=bash
# A PostgreSQL server of one's own in a temporary folder: its data, its
# socket and its log there, listening on no TCP address, without fsync. Its
# programs are those in QZT38_PG_BIN, by default the newest of Debian's
# /usr/lib/postgresql/*/bin. Sourced by the tests and the benchmarks:
#
#   source pg_server.sh
#   pg_server_options=(-c extension_destdir=DIR)   # settings of the server, if any
#   pg_server_start            # makes the folder, runs initdb, starts the server
#   trap pg_server_remove EXIT # stops it and removes the folder, whatever happens
#   pg_sql -c 'SELECT 1'       # psql on it, as the superuser postgres
#   pg_server_restart          # stops it and starts it again, under the caller's limits
#
# initdb and the server refuse to run as root: as root they run as the user
# postgres (through runuser), in a folder under /tmp that it can reach.
pg_bin=${QZT38_PG_BIN:-$(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V | tail -n 1)}
pg_dir=
pg_server_options=()

pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

pg_server_start() {
  if [ "$(id -u)" -eq 0 ]; then
    pg_dir=$(mktemp -d /tmp/qzt38-pg.XXXXXX)
    chown postgres: "$pg_dir"
  else
    pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/qzt38-pg.XXXXXX")
  fi
  export PGHOST=$pg_dir PGPORT=5432 PGUSER=postgres PGDATABASE=postgres PGCLIENTENCODING=UTF8
  pg_as_owner "$pg_bin/initdb" --pgdata="$pg_dir/data" --username=postgres --auth=trust \
    --encoding=UTF8 --locale=C --no-sync > "$pg_dir/initdb.log" 2>&1 || {
    cat "$pg_dir/initdb.log" >&2
    return 1
  }
  pg_server_run
}

# pg_ctl hands the options to a shell: each is quoted for it.
pg_server_run() {
  local options="-c listen_addresses='' -c unix_socket_directories='$pg_dir' -c fsync=off" option
  for option in "${pg_server_options[@]}"; do options+=" $(printf '%q' "$option")"; done
  pg_as_owner "$pg_bin/pg_ctl" --pgdata="$pg_dir/data" --log="$pg_dir/server.log" --wait --timeout=60 \
    --options="$options" start > /dev/null || {
    cat "$pg_dir/server.log" >&2
    return 1
  }
}

# The server takes the resource limits of the shell that starts it, so
# `(ulimit -v ...; pg_server_restart)` caps every process of it.
pg_server_restart() {
  pg_as_owner "$pg_bin/pg_ctl" --pgdata="$pg_dir/data" --mode=fast --wait --timeout=60 stop > /dev/null &&
    pg_server_run
}

# Stops the server (if it runs) and removes the folder; safe to call at any point.
pg_server_remove() {
  [ -n "$pg_dir" ] || return 0
  if [ -f "$pg_dir/data/postmaster.pid" ]; then
    pg_as_owner "$pg_bin/pg_ctl" --pgdata="$pg_dir/data" --mode=immediate --wait --timeout=60 stop > /dev/null 2>&1 ||
      echo "pg_server: the server in $pg_dir did not stop" >&2
  fi
  rm -rf "$pg_dir"
  pg_dir=
}

# The functions of a build tree's module, for `pg_sql -f "$pg_dir/functions.sql"`:
# the module is copied where the server's user can read it, and the
# definitions are made from the extension's own script with the copy's path
# in place of MODULE_PATHNAME, so that the two cannot drift apart.
#   pg_module_functions MODULE.so SCRIPT.sql
pg_module_functions() {
  install -m 0644 "$1" "$pg_dir/qzt38.so"
  sed -e '/^\\echo /d' -e "s|MODULE_PATHNAME|$pg_dir/qzt38|g" "$2" > "$pg_dir/functions.sql"
}

pg_sql() {
  psql -X -q -A -t -v ON_ERROR_STOP=1 "$@"
}
