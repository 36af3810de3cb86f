#!/usr/bin/env bash
# Makes the Debian package with cpack into a temporary folder and checks it:
# its file name, its control fields (the library dependencies found by
# dpkg-shlibdeps, the font and the Qt platform plugins needed, the sound font
# recommended), and that it installs under /usr, the game in /usr/games.
#
# usage: package_test.sh BUILD_DIR LAYOUT   (LAYOUT: see install_test.sh)
set -euo pipefail
build=$1
# shellcheck source=/dev/null
. "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack"
fi
deb=$work/zar_${ZAR_VERSION}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work" >&2; fail "no package named $(basename "$deb")"; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zar ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$ZAR_VERSION" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=", $(field Depends),"
for needed in fonts-ipafont-mincho qt6-qpa-plugins libqt6widgets6 libsdl2-mixer-2.0-0 libfluidsynth3 libc6; do
  [[ $depends == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
[[ ", $(field Recommends)," == *", fluid-soundfont-gm,"* ]] || fail "Recommends: $(field Recommends)"

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./||' >"$work/contents"
for file in "usr/$ZAR_GAMESDIR/zar" "usr/$ZAR_BINDIR/zar-data" "usr/$ZAR_WORLDDIR/ZAR2.DAT" \
    "usr/$ZAR_DATADIR/applications/$ZAR_APP_ID.desktop"; do
  grep -qx "$file" "$work/contents" || fail "the package lacks /$file"
done
! grep -v '^usr/' "$work/contents" | grep . || fail "the package puts files outside /usr"
echo "$(basename "$deb"): $(field Depends); recommends $(field Recommends)"
