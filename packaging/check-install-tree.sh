#!/usr/bin/env bash
# Checks an installed copy of the program: every file where a Linux desktop looks for it, the
# desktop entry, icon and AppStream description all naming the same application id and
# program, icons of the sizes their folders promise, both desktop validators satisfied, and
# Debian's copyright file, changelog and manual page in place.
#
# Usage: packaging/check-install-tree.sh BUILD_DIR [PREFIX]
# Without PREFIX, BUILD_DIR is first installed into a temporary prefix (removed afterwards).
# What to expect (id, program name, version, icon sizes) comes from BUILD_DIR.
# The staging install runs $CMAKE when set, else cmake from PATH.
#
# The facts file sets the variables that look unassigned here.
# shellcheck disable=SC2154
set -euo pipefail

build=$1
# Sets app_id, executable, version, bindir, datadir, docdir, mandir, package, icon_sizes.
# shellcheck source=/dev/null
source "$build/packaging/install-facts.sh"

if [ $# -ge 2 ]; then
  prefix=$2
else
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' EXIT
  "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_equal() {  # what, found, wanted
  [ "$2" = "$3" ] || fail "$1 is '$2', expected '$3'"
}

program=$prefix/$bindir/$executable
desktop=$prefix/$datadir/applications/$app_id.desktop
metainfo=$prefix/$datadir/metainfo/$app_id.metainfo.xml
[ -x "$program" ] || fail "no program at $program"
[ -f "$desktop" ] || fail "no desktop entry at $desktop"
[ -f "$metainfo" ] || fail "no AppStream description at $metainfo"
[ "$failures" -eq 0 ] || exit 1

# The menu entry starts our program by name, through PATH, and shows our icon.
desktop_key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_line=$(desktop_key Exec)
expect_equal "the desktop entry's command" "${exec_line%% *}" "$executable"
expect_equal "the desktop entry's icon" "$(desktop_key Icon)" "$app_id"

# The AppStream component is ours, launches our entry, and its newest release is this version.
xml_text() { sed -n "s:.*<$1[^>]*>\([^<]*\)</$1>.*:\1:p" "$metainfo" | head -n 1; }
expect_equal "the AppStream id" "$(xml_text id)" "$app_id"
expect_equal "the AppStream launchable" "$(xml_text launchable)" "$app_id.desktop"
expect_equal "the AppStream binary" "$(xml_text binary)" "$executable"
newest_release=$(sed -n 's:.*<release [^>]*version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)
expect_equal "the newest AppStream release" "$newest_release" "$version"

# Each icon is a PNG whose header gives the size its folder names.
for size in $icon_sizes; do
  png=$prefix/$datadir/icons/hicolor/${size}x${size}/apps/$app_id.png
  if [ ! -f "$png" ]; then
    fail "no ${size}px icon at $png"
    continue
  fi
  read -r -a header <<<"$(od -An -tu1 -w24 -N24 "$png")"
  expect_equal "the signature of $png" "${header[*]:0:8}" "137 80 78 71 13 10 26 10"
  width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
  height=$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))
  expect_equal "the size of $png" "${width}x${height}" "${size}x${size}"
done

# Debian's documents: a machine-readable copyright file, and the changelog and manual page
# compressed, the changelog's newest entry for this version, the page named after the program.
copyright=$prefix/$docdir/copyright
changelog=$prefix/$docdir/changelog.gz
man_page=$prefix/$mandir/man1/$executable.1.gz
if [ -f "$copyright" ]; then
  expect_equal "the copyright file's format line" "$(head -n 1 "$copyright")" \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
else
  fail "no copyright file at $copyright"
fi
if gzip -t "$changelog" 2>/dev/null; then
  expect_equal "the changelog's newest entry" "$(gzip -dc "$changelog" | sed -n 1p | cut -d ' ' -f 1-2)" \
    "$package ($version)"
else
  fail "no compressed changelog at $changelog"
fi
if gzip -t "$man_page" 2>/dev/null; then
  name_line=$(gzip -dc "$man_page" | sed -n '/^\.SH NAME/{n;p}')
  expect_equal "the program named by the manual page" "${name_line%% \\- *}" "$executable"
else
  fail "no compressed manual page at $man_page"
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
else
  echo "note: desktop-file-validate not installed (package desktop-file-utils); not run"
fi
if command -v appstreamcli >/dev/null; then
  # Pedantic findings are shown too; errors and warnings fail.
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects $metainfo"
else
  echo "note: appstreamcli not installed (package appstream); not run"
fi

if [ "$failures" -ne 0 ]; then
  echo "install tree at $prefix: $failures problem(s)" >&2
  exit 1
fi
echo "install tree at $prefix: all files in place and valid"
