#!/usr/bin/env bash
# Loads db/schema.sql (dropping and recreating the seventeen tables) and db/demo.sql into the
# database Schedule, or into the database named as the first argument, as dbuser over TCP
# (TIMETABLE_DB_HOST, TIMETABLE_DB_PORT, TIMETABLE_DB_PASSWORD).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/db_common.sh"

database=${1:-Schedule}
if [[ ! $database =~ ^[A-Za-z0-9_]+$ ]]; then
  echo "usage: $0 [database]   (letters, digits and _ only)" >&2
  exit 2
fi

# The client reads the password from MYSQL_PWD: never on a command line, never printed.
export MYSQL_PWD=${TIMETABLE_DB_PASSWORD:-}
client=(mariadb --no-defaults --protocol=TCP --host="$DB_HOST" --port="$DB_PORT" --user=dbuser
        --default-character-set=utf8mb4 "--database=$database")
"${client[@]}" <"$ROOT_DIR/db/schema.sql"
"${client[@]}" <"$ROOT_DIR/db/demo.sql"
echo "Loaded db/schema.sql and db/demo.sql into $database"
