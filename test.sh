#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/deps.sh" postgresql xvfb poppler-utils
"$here/tools/build.sh"

# shellcheck source=tools/pgserver.sh
. "$here/tools/pgserver.sh"
trap pgserver_stop EXIT
pgserver_start

export TAVLO_TEST_PG="host=127.0.0.1;port=$pgport;user=tavlo"
export QT_QPA_PLATFORM=offscreen
# texts sort in the order of the system's language; the tests expect the program's own, Chinese
export LC_ALL=C.UTF-8
cd "$here/build"
ctest --output-on-failure -j"$(nproc)" "$@"
