#!/usr/bin/env bash
# Builds the .deb from a built tree, checks it the way Debian does (lintian: any error or
# warning fails; pedantic and informational tags are shown) and tries it as a user would:
# installs it with apt, checks that its Depends cover every library the program loads, checks
# the installed files and that man shows the program's page, checks the program's hardening
# (hardening-check, no RUNPATH), starts the program from its menu
# entry (offscreen and on an X display), then removes the package and whatever apt brought in
# with it, leaving the machine's packages as they were.
#
# Usage: packaging/check-deb.sh BUILD_DIR   (as root, or with sudo: it installs a package)
#
# The facts file sets the variables that look unassigned here.
# shellcheck disable=SC2154
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
# Sets app_id, executable, bindir, datadir.
# shellcheck source=/dev/null
source "$build/packaging/install-facts.sh"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

for tool in cpack dpkg-shlibdeps desktop-file-validate appstreamcli lintian man xvfb-run xwininfo \
  hardening-check readelf; do
  command -v "$tool" >/dev/null || { echo "check-deb: $tool is missing" >&2; exit 1; }
done

echo "== building the package"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "expected one .deb in $build" >&2
  exit 1
fi
deb=${debs[0]}
package=$(dpkg-deb -f "$deb" Package)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$deb"
echo "Depends: $depends"
for library_package in libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qE "(^|, )$library_package( |,|$)" <<<"$depends" ||
    { echo "FAIL: Depends lacks $library_package" >&2; exit 1; }
done

echo "== lintian"
# As root lintian warns that root is not recommended; it only reads the .deb and checks the
# same either way, so root is allowed and the warning left out.
lintian_root=()
[ "$(id -u)" -eq 0 ] && lintian_root=(--allow-root)
lintian "${lintian_root[@]}" --pedantic --display-info --fail-on error,warning "$deb"

installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' | awk '$1 == "ii" {print $2}' |
    sort
}
if dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii'; then
  echo "note: $package was installed before; it is replaced and then removed" >&2
fi
before=$(mktemp)
installed_packages >"$before"
remove_again() {
  # Ours, and what apt installed for it, so a fresh machine gets back to where it was.
  local brought
  brought=$(installed_packages | comm -13 "$before" - | grep -v "^$package:" || true)
  echo "== removing $package${brought:+ and what came with it: ${brought//$'\n'/ }}"
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes "${as_root[@]}" apt-get remove -y -qq "$package" $brought >/dev/null
  rm -f "$before"
}
trap remove_again EXIT

echo "== installing with apt-get"
# DEBCONF_NOWARNINGS: without apt-utils debconf says it delays its questions until the packages
# are configured; noninteractive, it asks none either way.
DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes "${as_root[@]}" apt-get install -y -qq "$deb" >/dev/null

echo "== checking the installed files"
"$here/check-install-tree.sh" "$build" /usr

echo "== checking that man shows the program's page"
page=$(man -w "$executable")
[ "$page" = "/usr/share/man/man1/$executable.1.gz" ] || { echo "FAIL: man finds '$page'" >&2; exit 1; }
# Not on a terminal, man leaves out bold and underlining, so the heading reads plain.
shown=$(man "$executable" 2>&1)
grep -qx "NAME" <<<"$shown" || { echo "FAIL: man $executable shows no page: $shown" >&2; exit 1; }
echo "man $executable: $page"

echo "== checking that the package's dependencies hold every library the program loads"
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "$package" | grep -v '^ ' | tr -d '<>' | sed 's/:.*//' | sort -u)
program=/usr/$bindir/$executable
# dpkg -S prints "pkg:arch[, pkg:arch...]: /path" for every path holding the name.
owners_of() {
  local name=/${1##*/}
  dpkg -S "${name#/}" 2>/dev/null |
    awk -F': ' -v name="$name" 'substr($2, length($2) - length(name) + 1) == name {print $1}' |
    sed 's/, /\n/g' | sed 's/:.*//' | sort -u
}
uncovered=0
while read -r library; do
  owners=$(owners_of "$library")
  if ! comm -12 <(echo "$owners") <(echo "$closure") | grep -q .; then
    echo "FAIL: $library (from ${owners:-no package}) is not among $package's dependencies" >&2
    uncovered=$((uncovered + 1))
  fi
done < <(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// {print $3}')
[ "$uncovered" -eq 0 ] || exit 1
echo "all $(ldd "$program" | grep -c '=> /') libraries come from packages $package depends on"

echo "== checking that the program is hardened as Debian's own are"
# PIE, stack protector, fortified libc calls, read-only relocations bound at start (any "no"
# fails); and no RPATH or RUNPATH, which would let files beside the program stand in for the
# system's libraries. Control-flow protection is not required: every object of ours is built
# with it, but bookworm's C start files (Scrt1.o, crti.o, crtn.o) carry no such marking, so the
# linker leaves it off any program linked there.
hardening-check --nocfprotection "$program"
echo "note: stack clash \"unknown\": its probes come only in functions whose frame exceeds a page, and none here does"
echo "note: control-flow protection is not required (\"ignored\"): Debian 12's C start files carry no such marking"
if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then
  echo "FAIL: $program carries a library search path" >&2
  exit 1
fi

echo "== starting the program from its desktop entry"
desktop=/usr/$datadir/applications/$app_id.desktop
QT_QPA_PLATFORM=offscreen "$here/check-starts.sh" "$desktop"
env -u QT_QPA_PLATFORM xvfb-run -a "$here/check-starts.sh" "$desktop"

trap - EXIT
remove_again
if dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii'; then
  echo "FAIL: $package is still installed" >&2
  exit 1
fi
echo "package check passed: $(basename "$deb")"
