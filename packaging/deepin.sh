#!/usr/bin/env bash
# Makes the package for the Deepin/UOS app store from the Debian package: the same files in the
# store's layout, /opt/apps/<appid>/files (the program), entries (desktop entry, icons, MIME type,
# AppStream data) and info (what the store reads), under the package name <appid>.
#   deepin.sh PACKAGE.deb OUTDIR
set -euo pipefail
deb="$1"
out="$2"
appid=example.tavlo.tavlo
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
dpkg-deb -R "$deb" "$stage/src"
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
root="$stage/pkg"
app="$root/opt/apps/$appid"
mkdir -p "$app/files/bin" "$app/entries/applications" "$app/entries/icons" "$app/entries/mime/packages" \
  "$app/entries/metainfo" "$app/entries/doc" "$root/DEBIAN"
cp "$stage/src/usr/bin/tavlo" "$app/files/bin/tavlo"
cp -r "$stage/src/usr/share/icons/hicolor" "$app/entries/icons/"
# the store names the icon after the application
find "$app/entries/icons" -name 'tavlo.*' | while read -r icon; do
  mv "$icon" "$(dirname "$icon")/$appid.${icon##*.}"
done
sed -e "s|^Exec=tavlo|Exec=/opt/apps/$appid/files/bin/tavlo|" -e "s|^Icon=tavlo|Icon=$appid|" \
  "$stage/src/usr/share/applications/tavlo.desktop" >"$app/entries/applications/$appid.desktop"
cp "$stage/src/usr/share/mime/packages/tavlo.xml" "$app/entries/mime/packages/$appid.xml"
cp "$stage"/src/usr/share/metainfo/*.xml "$app/entries/metainfo/"
cp "$stage"/src/usr/share/doc/tavlo/* "$app/entries/doc/"
cat >"$app/info" <<JSON
{
  "appid": "$appid",
  "name": "设备管理系统",
  "version": "$version",
  "arch": ["$arch"],
  "permissions": {
    "autostart": false,
    "notification": false,
    "trayicon": false,
    "clipboard": true,
    "account": false,
    "bluetooth": false,
    "camera": true,
    "audio_record": false,
    "installed_apps": false
  }
}
JSON
sed -e "s/^Package: .*/Package: $appid/" -e "/^Installed-Size:/d" -e "/^[[:space:]]*$/d" "$stage/src/DEBIAN/control" >"$root/DEBIAN/control"
echo "Installed-Size: $(du -sk "$root/opt" | cut -f1)" >>"$root/DEBIAN/control"
(cd "$root" && find opt -type f -exec md5sum {} + >DEBIAN/md5sums)
target="$out/${appid}_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$target" >/dev/null
echo "Deepin/UOS package: $target"
