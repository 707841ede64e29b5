#!/usr/bin/env bash
# The local run: installs what is needed, builds, starts the local MariaDB with the demo
# college and runs the server in site/ on port 80.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh build
scripts/db_start.sh
scripts/db_load.sh
mkdir -p site/log site/output
cd site
echo "Serving http://localhost/ (Ctrl-C stops the server; scripts/db_stop.sh stops the database)"
if [ "$(id -u)" -eq 0 ]; then
  exec ../build/timetable-server
else
  exec sudo --preserve-env=TIMETABLE_DB_HOST,TIMETABLE_DB_PASSWORD,TIMETABLE_KANBAN_URL ../build/timetable-server
fi
