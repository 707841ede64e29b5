#!/usr/bin/env bash
# Starts the project's own MariaDB server on 127.0.0.1:3306 (TIMETABLE_DB_PORT overrides the
# port, for tests), with its data in var/mariadb/ of the working tree, and makes sure the
# database `Schedule` and the user dbuser (password TIMETABLE_DB_PASSWORD, empty by default)
# exist. dbuser may also create and drop the test databases timetable_test_*.
# Idempotent: when our instance already answers, only the database and the user are checked.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/db_common.sh"

mkdir -p "$DB_DIR"
# Two test programs may ask for the database at the same moment.
exec 9>"$DB_DIR.lock"
flock 9

if ! db_ours_answers; then
  if [ -n "$(db_ours_pid)" ]; then
    echo "MariaDB in $DB_DIR is running but does not answer; see $DB_LOG" >&2
    exit 1
  fi
  if db_port_taken && [ "$DB_PORT" = 3306 ] && command -v service >/dev/null &&
     service mariadb status >/dev/null 2>&1; then
    echo "Stopping the system's own MariaDB instance (service mariadb stop): the project runs its own on 127.0.0.1:3306"
    service mariadb stop >/dev/null
  fi
  if db_port_taken; then
    echo "Port $DB_PORT on 127.0.0.1 is taken by another program; stop it first" >&2
    exit 1
  fi

  if [ ! -d "$DB_DATA/mysql" ]; then
    echo "Initialising the MariaDB data directory $DB_DATA"
    rm -rf "$DB_DATA"
    mkdir -p "$DB_DATA"
    install_user=()
    [ "$(id -u)" -eq 0 ] && install_user=(--user=root)
    if ! mariadb-install-db "${DB_SERVER_OPTIONS[@]}" "${install_user[@]}" \
         --auth-root-authentication-method=socket --skip-test-db >"$DB_DIR/install.log" 2>&1; then
      cat "$DB_DIR/install.log" >&2
      exit 1
    fi
  fi

  echo "Starting MariaDB on 127.0.0.1:$DB_PORT (data in $DB_DATA)"
  # setsid: the server outlives this script and the test program that may have run it.
  setsid mariadbd "${DB_SERVER_OPTIONS[@]}" \
    --bind-address=127.0.0.1 --port="$DB_PORT" --skip-name-resolve \
    --socket="$DB_SOCKET" --pid-file="$DB_PIDFILE" --log-error="$DB_LOG" \
    </dev/null >/dev/null 2>&1 9>&- &
  server=$!
  for _ in $(seq 1 600); do
    db_ours_answers && break
    if ! db_alive "$server"; then
      echo "MariaDB did not start; the end of $DB_LOG:" >&2
      tail -n 20 "$DB_LOG" >&2 || true
      exit 1
    fi
    sleep 0.1
  done
  if ! db_ours_answers; then
    echo "MariaDB did not answer within 60 seconds; see $DB_LOG" >&2
    exit 1
  fi
fi

# The password goes to the client on standard input, never on a command line; quotes and
# backslashes are escaped for the SQL string literal.
password=${TIMETABLE_DB_PASSWORD:-}
password=${password//\\/\\\\}
password=${password//\'/\\\'}
db_admin <<SQL
CREATE DATABASE IF NOT EXISTS \`Schedule\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS 'dbuser'@'localhost';
CREATE USER IF NOT EXISTS 'dbuser'@'127.0.0.1';
ALTER USER 'dbuser'@'localhost' IDENTIFIED BY '$password';
ALTER USER 'dbuser'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON \`Schedule\`.* TO 'dbuser'@'localhost', 'dbuser'@'127.0.0.1';
GRANT ALL PRIVILEGES ON \`timetable\\_test\\_%\`.* TO 'dbuser'@'localhost', 'dbuser'@'127.0.0.1';
SQL
echo "MariaDB answers on 127.0.0.1:$DB_PORT (database Schedule, user dbuser)"
