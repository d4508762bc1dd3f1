#!/usr/bin/env bash
# Installs what is missing, builds the program (the tests are built by test.sh), prepares the
# home folder and starts the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/deps.sh"
"$here/tools/build.sh" --target tavlo
home="${TAVLO_HOME:-$HOME/.local/share/tavlo}"
mkdir -p "$home"
exec "$here/build/tavlo" --home "$home" "$@"
