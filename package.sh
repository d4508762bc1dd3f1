#!/usr/bin/env bash
# Builds the program and makes the Debian package build/package/tavlo_<version>_<arch>.deb, then
# checks its desktop entry, AppStream data and the package itself as a distribution would.
#   --deepin   also makes the layout of the Deepin/UOS store (/opt/apps/<appid>/...)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
deepin=0
for arg in "$@"; do
  case "$arg" in
    --deepin) deepin=1 ;;
    *) echo "usage: $0 [--deepin]" >&2; exit 2 ;;
  esac
done
"$here/tools/deps.sh" librsvg2-bin dpkg-dev desktop-file-utils appstream lintian
"$here/tools/build.sh" --target tavlo tavlo_packaging
out="$here/build/package"
rm -rf "$out"
(cd "$here/build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb="$(ls "$out"/tavlo_*.deb)"
echo "Package: $deb"

# the files as installed, checked by the desktop's own tools
check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
desktop-file-validate "$check/usr/share/applications/tavlo.desktop"
appstreamcli validate --no-net --explain "$check"/usr/share/metainfo/*.metainfo.xml >/dev/null
# lintian's errors fail the package; its warnings are printed for the reader
lintian --fail-on error "$deb"

if [ "$deepin" = 1 ]; then
  "$here/packaging/deepin.sh" "$deb" "$out"
fi
