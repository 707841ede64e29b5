#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and a local run need.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libboost1.81-dev libboost-url1.81-dev libboost-json1.81-dev
  libmariadb-dev mariadb-server mariadb-client
  libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  wrk nginx-light unzip curl procps
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  # Debian's packages start their own services on install; we run our own instances instead.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Installing mariadb-server or nginx may have started the system's own instances, which would
# hold ports 3306 and 80; the project runs its own database and server.
if command -v service >/dev/null && pgrep -x mariadbd >/dev/null 2>&1 && ! pgrep -f "mariadbd.*--datadir=.*var/mariadb" >/dev/null; then
  echo "Stopping the system's own MariaDB instance (the project runs its own on 127.0.0.1:3306)"
  service mariadb stop >/dev/null 2>&1 || true
fi
if command -v service >/dev/null && pgrep -x nginx >/dev/null 2>&1 && ! pgrep -f "nginx.*bench" >/dev/null; then
  echo "Stopping the system's own nginx (port 80 belongs to the timetable server)"
  service nginx stop >/dev/null 2>&1 || true
fi
