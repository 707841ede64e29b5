# Shared by db_start.sh, db_stop.sh and db_load.sh (sourced, not run).
# The project's own MariaDB instance: data, socket, pid file and log below var/ of the working
# tree. Port 3306 uses var/mariadb/; another port (TIMETABLE_DB_PORT, for tests) gets
# var/mariadb-<port>/, so a second instance never touches the first one's data.

ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DB_PORT=${TIMETABLE_DB_PORT:-3306}
DB_HOST=${TIMETABLE_DB_HOST:-127.0.0.1}
if [[ ! $DB_PORT =~ ^[0-9]+$ ]]; then
  echo "TIMETABLE_DB_PORT must be a port number" >&2
  exit 2
fi
if [ "$DB_PORT" = 3306 ]; then
  DB_DIR=$ROOT_DIR/var/mariadb
else
  DB_DIR=$ROOT_DIR/var/mariadb-$DB_PORT
fi
DB_DATA=$DB_DIR/data
DB_SOCKET=$DB_DIR/mysqld.sock
DB_PIDFILE=$DB_DIR/mysqld.pid
DB_LOG=$DB_DIR/mysqld.log

# The administrative account that mariadb-install-db creates for the user who ran it
# (unix_socket authentication: no password anywhere).
if [ "$(id -u)" -eq 0 ]; then
  DB_ADMIN=root
else
  DB_ADMIN=$(id -un)
fi

# Options for the server, the same for the first initialisation and every start.
DB_SERVER_OPTIONS=(
  --no-defaults
  "--datadir=$DB_DATA"
  --character-set-server=utf8mb4
  --collation-server=utf8mb4_unicode_ci
  --innodb-buffer-pool-size=64M
  --innodb-log-file-size=16M
  # A development and test database: losing the last second of commits on a crash is fine,
  # an fsync per commit makes the tests slow.
  --innodb-flush-log-at-trx-commit=2
  # Quicker stops and starts (the reconnect test restarts a server).
  --innodb-buffer-pool-dump-at-shutdown=0
  --innodb-buffer-pool-load-at-startup=0
)
if [ "$(id -u)" -eq 0 ]; then
  DB_SERVER_OPTIONS+=(--user=root)
fi

# Runs the client as the administrative account over our own socket.
db_admin() {
  mariadb --no-defaults --socket="$DB_SOCKET" --user="$DB_ADMIN" "$@"
}

# True when our instance answers on its socket.
db_ours_answers() {
  [ -S "$DB_SOCKET" ] &&
    mariadb-admin --no-defaults --socket="$DB_SOCKET" --user="$DB_ADMIN" \
      --connect-timeout=2 ping >/dev/null 2>&1
}

# True while the process runs; an exited server that its parent has not reaped yet (a
# zombie) counts as stopped.
db_alive() {
  kill -0 "$1" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

# The pid of our running server, or nothing.
db_ours_pid() {
  local pid
  [ -f "$DB_PIDFILE" ] || return 0
  pid=$(cat "$DB_PIDFILE" 2>/dev/null || true)
  if [[ $pid =~ ^[0-9]+$ ]] && db_alive "$pid" &&
     tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "--datadir=$DB_DATA"; then
    echo "$pid"
  fi
}

# True when something accepts TCP connections on 127.0.0.1:$DB_PORT.
db_port_taken() {
  (exec 3<>"/dev/tcp/127.0.0.1/$DB_PORT") 2>/dev/null
}
