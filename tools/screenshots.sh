#!/usr/bin/env bash
# Takes the pictures of the user manual again from the real program under a virtual display
# (Xvfb) and writes them into docs/manual/images; fails when a window the manual shows is gone.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/deps.sh" xvfb
"$here/tools/build.sh" --target tst_screenshots
export TAVLO_SCREENSHOTS="$here/docs/manual/images"
export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" "$here/build/tst_screenshots"
echo "The manual's pictures are in $TAVLO_SCREENSHOTS; build the program again to ship them."
