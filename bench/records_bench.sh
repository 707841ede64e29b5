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
# Environment: BENCH_SECONDS (default 10), BENCH_CONNECTIONS (default 64), BENCH_ROUNDS
# (default 1: how many times the four measurements are repeated, one table row per route and
# round).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_EACH=${BENCH_SECONDS:-10}
CONNECTIONS=${BENCH_CONNECTIONS:-64}
ROUNDS=${BENCH_ROUNDS:-1}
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

# CPU time per request, to compare the two sides apart from how much of the shared machine
# each got: the load generator's (wrk or the baseline tool) plus the database's, plus the
# server's for the service. Left out ("-") when the database's process cannot be read.
HZ=$(getconf CLK_TCK)
db_pid=$(cat "$(sql -N -e 'SELECT @@pid_file')" 2>/dev/null || true)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
seconds_of() { # bash's "1m2.345s" as seconds
  awk '{ split($0, p, "m"); sub("s", "", p[2]); print p[1] * 60 + p[2] }' <<<"$1"
}
# Runs a rate function; prints "rate cpu-µs-per-request".
measure() {
  local before=0 after=0 pid out rate child
  [ -n "$db_pid" ] || { echo "$("$@") -"; return; }
  for pid in "$db_pid" $server_pid; do before=$((before + $(ticks "$pid"))); done
  out=$("$@"; times)
  for pid in "$db_pid" $server_pid; do after=$((after + $(ticks "$pid"))); done
  rate=$(head -n1 <<<"$out")
  # The last line of `times`: user and system time of the finished children.
  read -r user system < <(tail -n1 <<<"$out")
  child=$(awk -v u="$(seconds_of "$user")" -v s="$(seconds_of "$system")" 'BEGIN {print u + s}')
  awk -v r="$rate" -v t="$SECONDS_EACH" -v c="$child" -v d=$((after - before)) -v hz="$HZ" -v rate="$rate" \
    'BEGIN {printf "%s %.0f\n", rate, (c + d / hz) * 1e6 / (r * t)}'
}

# Each round measures the service, then the baseline, so that a round's ratio compares runs
# close in time; on a shared machine the rounds show the spread.
results=()
for round in $(seq 1 "$ROUNDS"); do
  load=$(cut -d' ' -f1 /proc/loadavg)
  echo "== round $round: service: GET /api/teacher/3"
  read -r service_id service_id_cpu < <(measure wrk_rate http://127.0.0.1/api/teacher/3)
  echo "== round $round: service: GET /api/teacher/"
  read -r service_list service_list_cpu < <(measure wrk_rate http://127.0.0.1/api/teacher/)
  saved_server=$server_pid; server_pid=""  # idle while the baseline runs
  echo "== round $round: baseline: the statements of GET /api/teacher/3"
  read -r baseline_id baseline_id_cpu < <(measure baseline_rate id)
  echo "== round $round: baseline: the statement of GET /api/teacher/"
  read -r baseline_list baseline_list_cpu < <(measure baseline_rate list)
  server_pid=$saved_server
  results+=("$round|GET /api/teacher/3|$service_id|$baseline_id|$service_id_cpu|$baseline_id_cpu|$load")
  results+=("$round|GET /api/teacher/|$service_list|$baseline_list|$service_list_cpu|$baseline_list_cpu|$load")
done
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""

echo
printf "%-5s %-20s %10s %10s %6s %9s %9s %6s  %s\n" "round" "request" "service/s" "baseline/s" \
  "ratio" "svc µs/r" "base µs/r" "ratio" "load before"
for row in "${results[@]}"; do
  IFS='|' read -r round name s b sc bc load <<<"$row"
  printf "%-5s %-20s %10s %10s %6s %9s %9s %6s  %s\n" "$round" "$name" "$s" "$b" \
    "$(awk -v s="$s" -v b="$b" 'BEGIN {printf "%.2f", s / b}')" "$sc" "$bc" \
    "$(awk -v s="$sc" -v b="$bc" 'BEGIN {if (s + 0 > 0) printf "%.2f", b / s; else print "-"}')" "$load"
done
