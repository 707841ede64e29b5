#!/usr/bin/env bash
# The shell's load figures, back to back in one run:
#   1. static files: wrk against the service and against nginx serving the same static/ tree
#      (64 connections; a 1 KiB and a 1 MiB file), with the ratio service/nginx;
#   2. the page /plan/ (templates parsed on every request) and its ratio to the 1 KiB file;
#   3. the service's resident memory while it holds 1,000 idle keep-alive connections.
#
# Needs root (the service listens on port 80), a built tree (build/timetable-server and
# build/idle_connections_tool), wrk and nginx. The service runs in a temporary copy of site/;
# nginx runs with its own configuration in a temporary directory on NGINX_PORT.
#
#   bench/static_bench.sh            # DURATION=10s by default
#   DURATION=30s bench/static_bench.sh
set -euo pipefail

TOP=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$TOP/build}
SERVER=${SERVER:-$BUILD/timetable-server}
TOOL=${TOOL:-$BUILD/idle_connections_tool}
NGINX_PORT=${NGINX_PORT:-8089}
DURATION=${DURATION:-10s}
CONNECTIONS=64
THREADS=${THREADS:-2}
IDLE_CONNECTIONS=${IDLE_CONNECTIONS:-1000}

for program in "$SERVER" "$TOOL"; do
  [[ -x $program ]] || { echo "missing $program: build first (cmake --build build)" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is not installed" >&2; exit 1; }
command -v nginx >/dev/null || { echo "nginx is not installed" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || { echo "run as root: the service listens on port 80" >&2; exit 1; }
if (exec 3<>/dev/tcp/127.0.0.1/80) 2>/dev/null; then
  echo "port 80 is taken: stop whatever listens there first" >&2
  exit 1
fi

WORK=$(mktemp -d /tmp/static-bench-XXXXXX)
chmod 755 "$WORK"  # nginx workers run as an unprivileged user
SERVER_PID=""
NGINX_PID=""
cleanup() {
  set +e
  for pid in $SERVER_PID $NGINX_PID; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# The installation, with the two benchmark files in its static tree.
cp -r "$TOP/site" "$WORK/site"
mkdir -p "$WORK/site/static/bench"
head -c 768 /dev/urandom | base64 -w 0 | head -c 1024 > "$WORK/site/static/bench/1k.txt"
head -c 786432 /dev/urandom | base64 -w 0 | head -c 1048576 > "$WORK/site/static/bench/1m.txt"

# One descriptor per connection, for the service and for the tool.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
if [[ $(ulimit -n) != unlimited && $(ulimit -n) -lt $((IDLE_CONNECTIONS + 100)) ]]; then
  echo "open file limit $(ulimit -n) is too low for $IDLE_CONNECTIONS connections" >&2
  exit 1
fi
(cd "$WORK/site" && exec "$SERVER" >"$WORK/server.out" 2>"$WORK/server.err") &
SERVER_PID=$!

mkdir -p "$WORK/nginx"
cat > "$WORK/nginx/nginx.conf" <<EOF
worker_processes auto;
daemon off;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  tcp_nodelay on;
  keepalive_requests 1000000;
  keepalive_timeout 120s;
  types { text/plain txt; text/css css; }
  default_type application/octet-stream;
  client_body_temp_path $WORK/nginx/body;
  proxy_temp_path $WORK/nginx/proxy;
  fastcgi_temp_path $WORK/nginx/fastcgi;
  uwsgi_temp_path $WORK/nginx/uwsgi;
  scgi_temp_path $WORK/nginx/scgi;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    location /static/ { alias $WORK/site/static/; }
  }
}
EOF
nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" >"$WORK/nginx/out" 2>&1 &
NGINX_PID=$!

wait_for() {
  for _ in $(seq 1 100); do
    curl -fso /dev/null "$1" && return 0
    sleep 0.1
  done
  echo "no answer from $1" >&2
  exit 1
}
wait_for "http://127.0.0.1/static/bench/1k.txt"
wait_for "http://127.0.0.1:$NGINX_PORT/static/bench/1k.txt"
cmp -s <(curl -fs "http://127.0.0.1/static/bench/1m.txt") "$WORK/site/static/bench/1m.txt" ||
  { echo "the service sent a different 1 MiB file" >&2; exit 1; }

# Requests/sec of one wrk run; errors and failed answers are reported, never counted silently.
rate() {
  local out
  out=$(wrk -t"$THREADS" -c"$CONNECTIONS" -d"$DURATION" "$1")
  grep -E "Non-2xx|Socket errors" <<<"$out" | sed "s|^|  $1: |" >&2 || true
  awk '/^Requests\/sec:/ { print $2 }' <<<"$out"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

echo "== load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== wrk: $THREADS threads, $CONNECTIONS connections, $DURATION per run ($(nproc) cores shared by wrk and the servers)"
service_1k=$(rate "http://127.0.0.1/static/bench/1k.txt")
nginx_1k=$(rate "http://127.0.0.1:$NGINX_PORT/static/bench/1k.txt")
service_1m=$(rate "http://127.0.0.1/static/bench/1m.txt")
nginx_1m=$(rate "http://127.0.0.1:$NGINX_PORT/static/bench/1m.txt")
plan=$(rate "http://127.0.0.1/plan/")

printf '%-28s %12s %12s %8s\n' "" "service" "nginx" "ratio"
printf '%-28s %12s %12s %8s\n' "static 1 KiB (req/s)" "$service_1k" "$nginx_1k" "$(ratio "$service_1k" "$nginx_1k")"
printf '%-28s %12s %12s %8s\n' "static 1 MiB (req/s)" "$service_1m" "$nginx_1m" "$(ratio "$service_1m" "$nginx_1m")"
printf '%-28s %12s %12s %8s\n' "page /plan/ (req/s)" "$plan" "-" "$(ratio "$plan" "$service_1k")"
echo "   (the /plan/ ratio is to the service's own 1 KiB static file)"

echo "== memory with $IDLE_CONNECTIONS idle keep-alive connections"
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$SERVER_PID/status"; }
threads() { awk '/^Threads:/ { print $2 }' "/proc/$SERVER_PID/status"; }
# wrk's connections are closed; let their threads end before the baseline.
sleep 2
before=$(rss_kib)
coproc IDLE { exec "$TOOL" 127.0.0.1 80 "$IDLE_CONNECTIONS" /static/bench/1k.txt; }
read -r ready count <&"${IDLE[0]}" || true
if [[ ${ready:-} != ready ]]; then
  echo "the idle connection tool failed" >&2
  exit 1
fi
sleep 1
held=$(rss_kib)
held_threads=$(threads)
eval "exec ${IDLE[1]}>&-"  # closing its input ends the tool
wait "$IDLE_PID" 2>/dev/null || true
printf 'VmRSS before: %d MiB; holding %d connections: %d MiB (%s threads); target < 150 MiB\n' \
  $((before / 1024)) "$count" $((held / 1024)) "$held_threads"
