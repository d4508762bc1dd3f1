#!/usr/bin/env bash
# Redraws the pictures in resources/ (navigation pictures, logos, title band, icon, splash).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -o "$work/artwork" "$here/artwork.cpp" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/artwork" "$here/.."
