#!/usr/bin/env bash
# Records API throughput against its reference: GET /api/teacher/3 and GET /api/teacher/ with
# 100 teachers stored, served by the real server (build/timetable-server on port 80, run as
# root in a temporary working directory), measured with wrk -c64; then the same statements
# sent straight through Connector/C by records_baseline_tool with 64 threads. Prints both
# rates and their ratio; the target is a ratio of at least 0.8.
#
# The server always uses the database Schedule, so the teacher table there is replaced by the
# 100 benchmark teachers for the run and put back afterwards.
#
#   bench/records_bench.sh            (after cmake --build build)
# Environment: BENCH_SECONDS (default 10), BENCH_CONNECTIONS (default 64).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_EACH=${BENCH_SECONDS:-10}
CONNECTIONS=${BENCH_CONNECTIONS:-64}
SERVER=$ROOT/build/timetable-server
BASELINE=$ROOT/build/records_baseline_tool

for program in "$SERVER" "$BASELINE"; do
  if [ ! -x "$program" ]; then
    echo "missing $program: build first (cmake -S . -B build && cmake --build build -j2)" >&2
    exit 1
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  echo "the server listens on port 80: run as root" >&2
  exit 1
fi
if (exec 3<>/dev/tcp/127.0.0.1/80) 2>/dev/null; then
  echo "port 80 is taken; stop whatever listens there first" >&2
  exit 1
fi

export MYSQL_PWD=${TIMETABLE_DB_PASSWORD:-}
sql() {
  mariadb --no-defaults --protocol=TCP --host="${TIMETABLE_DB_HOST:-127.0.0.1}" --port=3306 \
    --user=dbuser --default-character-set=utf8mb4 --database=Schedule "$@"
}

# A MariaDB that already serves Schedule to dbuser (another checkout's, say) is used as it is.
if ! sql -e "SELECT 1" >/dev/null 2>&1; then
  "$ROOT/scripts/db_start.sh"
fi

if [ -z "$(sql -N -e "SHOW TABLES LIKE 'teacher'")" ]; then
  echo "Schedule has no tables yet: loading db/schema.sql"
  sql <"$ROOT/db/schema.sql"
fi

workdir=$(mktemp -d /tmp/records-bench.XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  # Put the saved teachers back.
  sql -e "DELETE FROM \`teacher\`;
          INSERT INTO \`teacher\` SELECT * FROM \`bench_saved_teacher\`;
          DROP TABLE \`bench_saved_teacher\`;" 2>/dev/null || true
  rm -rf "$workdir"
}

sql -e "DROP TABLE IF EXISTS \`bench_saved_teacher\`;
        CREATE TABLE \`bench_saved_teacher\` LIKE \`teacher\`;
        INSERT INTO \`bench_saved_teacher\` SELECT * FROM \`teacher\`;"
trap cleanup EXIT

{
  echo "DELETE FROM \`teacher\`;"
  echo -n "INSERT INTO \`teacher\` (\`id\`,\`name\`,\`id_classroom\`,\`surname\`,\`patronymic\`) VALUES "
  for i in $(seq 1 100); do
    [ "$i" -gt 1 ] && echo -n ","
    echo -n "($i,'Преподаватель $i',$(( (i % 20) + 1 )),'Фамилия$i','Отчество$i')"
  done
  echo ";"
} | sql
echo "Stored 100 teachers in Schedule.teacher (the previous rows are restored at the end)"

mkdir -p "$workdir/log"
(cd "$workdir" && exec "$SERVER" >/dev/null 2>"$workdir/server.err") &
server_pid=$!
for _ in $(seq 1 100); do
  (exec 3<>/dev/tcp/127.0.0.1/80) 2>/dev/null && break
  sleep 0.1
done
if ! (exec 3<>/dev/tcp/127.0.0.1/80) 2>/dev/null; then
  echo "the server did not start listening on port 80:" >&2
  cat "$workdir/server.err" >&2
  exit 1
fi
check=$(curl -s http://127.0.0.1/api/teacher/3)
case $check in
  '{"ID":3,'*) ;;
  *) echo "unexpected answer to GET /api/teacher/3: $check" >&2; exit 1 ;;
esac

# wrk's summary line: "Requests/sec:  12345.67"
wrk_rate() {
  wrk -t2 -c"$CONNECTIONS" -d"${SECONDS_EACH}s" --latency "$1" | tee /dev/stderr |
    awk '/^Requests\/sec:/ {print $2}'
}
baseline_rate() {
  "$BASELINE" --query "$1" --threads "$CONNECTIONS" --seconds "$SECONDS_EACH" | tee /dev/stderr |
    sed -n 's/.*, \([0-9.]*\) req\/s$/\1/p'
}

echo "== service: GET /api/teacher/3"
service_id=$(wrk_rate http://127.0.0.1/api/teacher/3)
echo "== service: GET /api/teacher/"
service_list=$(wrk_rate http://127.0.0.1/api/teacher/)
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""

echo "== baseline: the statements of GET /api/teacher/3"
baseline_id=$(baseline_rate id)
echo "== baseline: the statement of GET /api/teacher/"
baseline_list=$(baseline_rate list)

echo
printf "%-22s %12s %12s %8s\n" "request" "service/s" "baseline/s" "ratio"
for row in "GET /api/teacher/3|$service_id|$baseline_id" "GET /api/teacher/|$service_list|$baseline_list"; do
  IFS='|' read -r name s b <<<"$row"
  printf "%-22s %12s %12s %8s\n" "$name" "$s" "$b" "$(awk -v s="$s" -v b="$b" 'BEGIN {printf "%.2f", s / b}')"
done
