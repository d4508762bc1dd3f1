#!/usr/bin/env bash
# Tests the Debian package as a user meets it: makes it with ./package.sh, installs it into an
# empty root with dpkg, checks that the program's libraries come from the packages it declares,
# runs the installed program (version, first start to the sign-in window in a new home, a
# database, a report to PDF without a display), installs it again over itself and removes it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/deps.sh" poppler-utils
"$here/package.sh"
deb="$(ls "$here"/build/package/tavlo_*.deb)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
fail() { echo "packagetest: $*" >&2; exit 1; }
# the root holds the package alone; its dependencies are the host's
dpkg_root() { dpkg --root="$root" --force-depends --force-script-chrootless "$@"; }
install_package() {
  local log
  log="$(dpkg_root -i "$deb" 2>&1)" || { echo "$log" >&2; fail "dpkg could not install the package"; }
}
install_package
bin="$root/usr/bin/tavlo"
[ -x "$bin" ] || fail "the package installs no /usr/bin/tavlo"

# every library the program links comes from a package the control file names
depends="$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g')"
for lib in $(objdump -p "$bin" | awk '/NEEDED/ {print $2}'); do
  path="$(ldd "$bin" | awk -v lib="$lib" '$1 == lib {print $3}')"
  owner=""
  for candidate in "$path" "${path#/usr}" "/usr$path"; do
    owner="$(dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1)" && [ -n "$owner" ] && break
  done
  [ -n "$owner" ] || fail "no installed package holds $lib"
  grep -qx "$owner" <<<"$depends" || fail "$lib comes from $owner, which the package does not depend on"
done
for plugin in libqt6sql6-sqlite libqt6sql6-psql; do
  grep -qx "$plugin" <<<"$depends" || fail "the package does not depend on the database driver $plugin"
done

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
unset TAVLO_HOME XDG_DATA_HOME
"$bin" --version | grep -q "Tavlo" || fail "tavlo --version printed no version"

# a first start without --home makes the user's home folder and stops at the sign-in window
user="$work/user"
mkdir -p "$user"
(cd / && HOME="$user" "$bin" --quit-at-signin) || fail "the first start did not reach the sign-in window"
for f in cfg.ini tavlo.mdb; do
  [ -f "$user/.local/share/tavlo/$f" ] || fail "the first start made no ~/.local/share/tavlo/$f"
done

home="$work/home"
"$bin" --home "$home" --init-db | grep -q "已建立数据库" || fail "--init-db made no database"
(cd / && "$bin" --home "$home" --report 1 --pdf "$work/list.pdf") || fail "the report command failed"
pdfinfo "$work/list.pdf" | grep -q "^Pages:" || fail "the report is no PDF"

# installing again (as an upgrade does) leaves the user's data alone
install_package
"$bin" --home "$home" --init-db >/dev/null || fail "the database did not open after installing again"

dpkg_root --purge tavlo >/dev/null 2>&1 || fail "dpkg could not remove the package"
left="$(find "$root" -path "$root/var" -prune -o ! -type d -print)"
[ -z "$left" ] || fail "removing the package left: $left"
echo "packagetest: the package installs, runs and is removed cleanly ($deb)"
