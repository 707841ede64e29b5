#!/usr/bin/env bash
# Stops the project's own MariaDB server started by db_start.sh (the same TIMETABLE_DB_PORT).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/db_common.sh"

pid=$(db_ours_pid)
if [ -z "$pid" ]; then
  echo "MariaDB in $DB_DIR is not running"
  exit 0
fi
kill -TERM "$pid"
for _ in $(seq 1 600); do
  db_alive "$pid" || { echo "MariaDB on 127.0.0.1:$DB_PORT stopped"; exit 0; }
  sleep 0.1
done
echo "MariaDB (pid $pid) did not stop within 60 seconds" >&2
exit 1
