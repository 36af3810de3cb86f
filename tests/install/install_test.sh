#!/usr/bin/env bash
# Installs the game into a temporary prefix and moves that prefix elsewhere, as
# a packager or a player who moves an install does; then checks what landed:
# every file in its place and nothing else, the desktop entry and the AppStream
# entry accepted by their validators, the icons' sizes, the manual pages, and
# the installed game starting headless on a new game folder that it fills from
# the installed world, with no build tree to fall back on.
#
# usage: install_test.sh BUILD_DIR LAYOUT START_SCRIPT
# LAYOUT (written by the build) sets ZAR_VERSION, ZAR_APP_ID, the folders under
# the prefix ZAR_GAMESDIR, ZAR_BINDIR, ZAR_WORLDDIR, ZAR_DATADIR, ZAR_MANDIR,
# ZAR_DOCDIR, and ZAR_INSTALLED_WORLD, the full path the build was made for.
set -euo pipefail
build=$1
# shellcheck source=/dev/null
. "$2"
start_script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! cmake --install "$build" --prefix "$work/staged" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
fi
mv "$work/staged" "$work/prefix"
p=$work/prefix

# Every file in its place, and nothing else: no tests, benchmarks or libraries.
{
  echo "$ZAR_GAMESDIR/zar"
  echo "$ZAR_BINDIR/zar-data"
  echo "$ZAR_WORLDDIR/ZAR1.DAT"
  echo "$ZAR_WORLDDIR/ZAR2.DAT"
  echo "$ZAR_WORLDDIR/Zar.ini"
  for piece in "$build"/world/music/*.mid; do
    echo "$ZAR_WORLDDIR/music/$(basename "$piece")"
  done
  echo "$ZAR_DATADIR/applications/$ZAR_APP_ID.desktop"
  echo "$ZAR_DATADIR/metainfo/$ZAR_APP_ID.metainfo.xml"
  echo "$ZAR_DATADIR/icons/hicolor/scalable/apps/zar.svg"
  for size in 16 22 24 32 48 64 128 256; do
    echo "$ZAR_DATADIR/icons/hicolor/${size}x$size/apps/zar.png"
  done
  echo "$ZAR_MANDIR/man6/zar.6.gz"
  echo "$ZAR_MANDIR/man1/zar-data.1.gz"
  for doc in README.md scripts.md world-text-format.md world-tools.md music.md; do
    echo "$ZAR_DOCDIR/$doc"
  done
} | sort >"$work/expected"
(cd "$p" && find . ! -type d | sed 's|^\./||' | sort) >"$work/found"
diff -u "$work/expected" "$work/found" >&2 ||
  fail "the installed files are not the expected ones (- missing, + not expected)"
[ -x "$p/$ZAR_GAMESDIR/zar" ] && [ -x "$p/$ZAR_BINDIR/zar-data" ] || fail "a program is not executable"

# The desktop entry and the AppStream entry: validators accept them, without a
# remark; the AppStream release is this version.
desktop=$p/$ZAR_DATADIR/applications/$ZAR_APP_ID.desktop
remarks=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $remarks"
[ -z "$remarks" ] || fail "desktop-file-validate remarks: $remarks"
metainfo=$p/$ZAR_DATADIR/metainfo/$ZAR_APP_ID.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$ZAR_VERSION\" date=\"[0-9]*-[0-9]*-[0-9]*\"" "$metainfo" ||
  fail "the AppStream entry has no release $ZAR_VERSION"

# Each PNG icon is the size of its folder.
python3 - "$p/$ZAR_DATADIR/icons/hicolor" <<'PY' || fail "an icon has the wrong size"
import pathlib, struct, sys
for png in sorted(pathlib.Path(sys.argv[1]).glob("*x*/apps/zar.png")):
    head = png.read_bytes()[:24]
    width, height = struct.unpack(">II", head[16:24])
    want = png.parent.parent.name
    if head[:8] != b"\x89PNG\r\n\x1a\n" or f"{width}x{height}" != want:
        sys.exit(f"{png}: {width}x{height}, not {want}")
PY

# The manual pages: filled in and free of troff warnings.
for page in "$ZAR_MANDIR/man6/zar.6.gz" "$ZAR_MANDIR/man1/zar-data.1.gz"; do
  gzip -dc "$p/$page" >"$work/page"
  ! grep -n '@[A-Z_]*@' "$work/page" || fail "$page keeps a placeholder"
  grep -q "zar $ZAR_VERSION" "$work/page" || fail "$page does not name version $ZAR_VERSION"
  warnings=$(groff -man -Tutf8 -ww -z "$work/page" 2>&1)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# The installed game, with a home of its own.
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
[ "$("$p/$ZAR_GAMESDIR/zar" --version)" = "zar $ZAR_VERSION" ] || fail "zar --version"
"$p/$ZAR_BINDIR/zar-data" --help >/dev/null || fail "zar-data --help"

# A new game folder is filled from the installed world, and the game plays in it.
"$p/$ZAR_GAMESDIR/zar" --headless --new-game --game-dir "$work/game" --script "$start_script" ||
  fail "the installed game did not play its start (exit status $?)"
cmp "$work/game/ZAR2.DAT" "$build/world/ZAR2.DAT" || fail "the new game's world is not the installed one"
[ -s "$work/game/ZAR1.DAT" ] || fail "the new game has no ZAR1.DAT"
# ... with the installed settings and the music they name.
cmp "$work/game/Zar.ini" "$build/world/Zar.ini" || fail "the new game's Zar.ini is not the installed one"
for piece in "$build"/world/music/*.mid; do
  cmp "$work/game/music/$(basename "$piece")" "$piece" || fail "the new game lacks $(basename "$piece")"
done

# With its world taken away the installed game finds none: it took the world
# above from its own install, not from elsewhere. (Skipped when the full path
# the build was configured for holds a world, as after a real install there.)
if [ ! -e "$ZAR_INSTALLED_WORLD/ZAR2.DAT" ]; then
  mv "$p/$ZAR_WORLDDIR" "$work/world-aside"
  "$p/$ZAR_GAMESDIR/zar" --headless --game-dir "$work/empty" --script /dev/null >/dev/null 2>&1 || true
  [ ! -e "$work/empty/ZAR2.DAT" ] || fail "the game found a world outside its install"
fi
echo "installed into a moved prefix: files, validators, icons, manual pages and a headless start all good"
