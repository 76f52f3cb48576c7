# Sourced by the scripts that run our Windows programs under Wine: a Wine prefix of its own in a
# temporary folder (gone again at exit), quiet, with no .NET, browser engine or menu entries;
# `wine_display null` draws on no display at all, `wine_display x11` on the X display in
# DISPLAY, without a window manager (Wine's "managed" mode would wait for one at every window
# and lose the keyboard focus) and without Wine's own title bars. `wine_scaled_prefix 192` makes
# a copy of the prefix whose screen is at 192 dots per inch (200%) and names it in
# QUARNEL_WINE_PREFIX_192.
# shellcheck shell=bash
wine_scratch=$(mktemp -d)
export WINEPREFIX=$wine_scratch/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Debian's 64-bit loader: the wine wrapper warns on every start when 32-bit Wine is missing.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
wine_finish() {
  local prefix
  for prefix in "$wine_scratch"/prefix*; do
    [ -d "$prefix" ] || continue
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
  done
  rm -rf "$wine_scratch"
}
trap wine_finish EXIT

# Made once here, so its first start (the slow one) times nothing that matters.
wine_init() {
  if ! "$wine" wineboot --init >"$wine_scratch/wineboot.log" 2>&1; then
    cat "$wine_scratch/wineboot.log"
    return 1
  fi
  "$wineserver" -w
}

wine_display() {
  if [ "$1" = null ]; then
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
  else
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
  fi
  "$wineserver" -w
}

# A copy of the prefix as it is now (its Wine stopped first), at $1 dots per inch: Windows'
# density setting, HKCU\Control Panel\Desktop LogPixels, which Wine scales the screen by.
# Copied, as making another prefix takes many times longer; its files (some 700 MB, nearly all
# of them Windows' DLLs) are hard links to the first prefix's, but for the registry, the one
# part that Wine writes.
wine_scaled_prefix() {
  local dpi=$1 prefix=$wine_scratch/prefix-${1}dpi reg
  "$wineserver" -w
  cp -al "$WINEPREFIX" "$prefix"
  for reg in "$WINEPREFIX"/*.reg; do
    cp --remove-destination "$reg" "$prefix/"
  done
  WINEPREFIX=$prefix "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$dpi" /f >/dev/null
  WINEPREFIX=$prefix "$wineserver" -w
  export "QUARNEL_WINE_PREFIX_$dpi=$prefix"
}
