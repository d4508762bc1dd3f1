#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; apt-get update runs only
# when something is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  libsqlite3-dev sqlite3 tdsodbc unixodbc-dev postgresql-client libpq-dev
  libxlsxwriter-dev libminizip-dev libsodium-dev libicu-dev libzint-dev
  qt6-charts-dev libqt6opengl6-dev qt6-multimedia-dev libzxing-dev qt6-svg-dev qt6-image-formats-plugins
  fonts-noto-cjk unzip
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
