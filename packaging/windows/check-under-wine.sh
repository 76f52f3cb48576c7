#!/usr/bin/env bash
# Tries the Windows release as a Windows user would, under Wine in a fresh prefix of its own:
# installs it silently and checks the files, the Start-menu shortcut and the entry in the list
# of installed programs; starts the installed program on a virtual X display, types a path into
# its field, presses Esc and copies the results with Option > Copy to Clipboard, which must put
# them on the X clipboard; takes a screenshot of that window; starts the portable zip's program
# from a folder of its own; takes the screenshot again with Windows set to 144 and to 192 dots
# per inch (150% and 200%: SCREENSHOT's name with -144dpi and -192dpi); uninstalls silently and
# checks that everything went again.
#
# Usage: packaging/windows/check-under-wine.sh INSTALLER ZIP SCREENSHOT
set -euo pipefail
installer=$(realpath "$1")
zip=$(realpath "$2")
screenshot=$(realpath -m "$3")
cd "$(dirname "$0")/../.."
root=$PWD
source tools/wine-prefix.sh

name="Quarnel's Email Extractor"
exe=quarnel-email-extractor.exe
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\org.quarnel.emailextractor'
program_dir="$WINEPREFIX/drive_c/Program Files/$name"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$name.lnk"
installed_files=("$exe" uninstall.exe LICENSE.txt LICENSE-Qt-LGPL-3.0.txt LICENSE-Qt-GPL-3.0.txt
  THIRD-PARTY-NOTICES-Qt.txt README.txt)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "check-under-wine: $*"; }

# A virtual X display of its own, at a number no other display uses; large enough for the
# window at 200%.
display=$(for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; break; }; done)
Xvfb ":$display" -screen 0 1400x1000x24 -nolisten tcp >"$wine_scratch/xvfb.log" 2>&1 &
xvfb=$!
finish() {
  kill "$xvfb" 2>/dev/null || true
  wine_finish
}
trap finish EXIT
export DISPLAY=:$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

wine_init
wine_display x11

step "silent install"
"$wine" "$installer" /S
"$wineserver" -w
for f in "${installed_files[@]}"; do
  [ -f "$program_dir/$f" ] || fail "not installed: $f"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut: $shortcut"
entry=$("$wine" reg query "$key" 2>/dev/null | tr -d '\r') || fail "no entry in the list of installed programs"
for value in "DisplayName.*$name" "DisplayVersion.*[0-9]\.[0-9]" "Publisher.*[A-Za-z]" \
  "DisplayIcon.*$exe" "EstimatedSize.*0x[0-9a-f]*[1-9a-f]" "UninstallString.*uninstall.exe"; do
  grep -Eq "$value" <<<"$entry" || fail "the entry lacks $value: $entry"
done
step "installed: ${#installed_files[@]} files, the shortcut and the entry ($(grep -c REG_ <<<"$entry") values)"

# Waits for a window titled $1 on the X display and prints its id.
window_titled() {
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree | grep -F "\"$1\": (" | awk '{print $1}' | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
# The window's left and top on the screen, and its width x height.
window_origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'; }
window_size() { xwininfo -id "$1" | awk '/Width/ {w=$NF} /Height/ {h=$NF} END {print w "x" h}'; }

# Starts the installed program, types a path into its field and presses Esc, which scans it;
# sets window to the window's id.
# Wine sees this machine's root as drive Z:.
source_file="Z:$root/tests/data/window/contacts.html"
start_and_scan() {
  "$wine" "C:\\Program Files\\$name\\$exe" >"$wine_scratch/program.log" 2>&1 &
  window=$(window_titled "$name") || fail "no window titled '$name'"
  sleep 1
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool type --delay 15 "$source_file"
  xdotool key Escape
  sleep 2
}
# Takes a picture of the window into $1.
take_screenshot() {
  mkdir -p "$(dirname "$1")"
  read -r left top < <(window_origin "$window")
  import -window root -crop "$(window_size "$window")+$left+$top" "$1"
}
stop_program() {
  "$wine" taskkill /IM "$exe" /F >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
}

step "the installed program on $DISPLAY"
start_and_scan
expected="alice@example.com,bob@example.org,carol.smith@mail.example.net"
take_screenshot "$screenshot"
read -r left top < <(window_origin "$window")
step "screenshot after the scan: $screenshot"
# Option, the menu bar's first menu, under the title bar Wine draws; then its first item, Copy
# to Clipboard, just below it.
xdotool mousemove $((left + 30)) $((top + 29)) click 1
sleep 1
xdotool mousemove $((left + 51)) $((top + 51)) click 1
copied=
for _ in $(seq 50); do
  copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [ "$copied" = "$expected" ] && break
  sleep 0.2
done
[ "$copied" = "$expected" ] || fail "the clipboard holds '$copied', not '$expected'"
step "a typed path and Esc scanned it; Copy to Clipboard put the results on the X clipboard"
stop_program

step "the portable zip, unpacked into a folder of its own"
portable="$WINEPREFIX/drive_c/users/Public/Portable Prüfung"
mkdir -p "$portable"
unzip -q "$zip" -d "$portable"
zip_exe=$(find "$portable" -name "$exe" | head -n 1)
[ -n "$zip_exe" ] || fail "no $exe in the zip"
for f in LICENSE.txt LICENSE-Qt-LGPL-3.0.txt THIRD-PARTY-NOTICES-Qt.txt README.txt; do
  [ -f "$(dirname "$zip_exe")/$f" ] || fail "the zip lacks $f"
done
"$wine" "$zip_exe" >"$wine_scratch/portable.log" 2>&1 &
window_titled "$name" >/dev/null || fail "the zip's program shows no window titled '$name'"
"$wine" taskkill /IM "$exe" /F >/dev/null 2>&1 || true
"$wineserver" -w 2>/dev/null || true
step "the zip's program started from $portable"

# Windows' density setting, which Wine scales the screen by; read by each program as it starts.
for dpi in 144 192; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  start_and_scan
  scaled_screenshot=${screenshot%.png}-${dpi}dpi.png
  take_screenshot "$scaled_screenshot"
  step "at $dpi dots per inch: the window is $(window_size "$window"), screenshot $scaled_screenshot"
  stop_program
done

step "silent uninstall"
"$wine" "C:\\Program Files\\$name\\uninstall.exe" /S
# The uninstaller runs on from a copy of itself and returns at once.
"$wineserver" -w
[ ! -e "$program_dir" ] || fail "still there after uninstalling: $(ls "$program_dir")"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the entry is still in the list of installed programs"
step "uninstalled: files, shortcut and entry gone"
