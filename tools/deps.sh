#!/usr/bin/env bash
# Installs the Debian packages the build needs when any of them is missing.
# Usage: tools/deps.sh [extra-package ...]
set -euo pipefail

packages=(cmake g++ make qt6-base-dev libgl-dev libxcb1-dev libgtest-dev fonts-dejavu-core "$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
# DEBCONF_NOWARNINGS: without apt-utils debconf says it delays its questions until the packages
# are configured; noninteractive, it asks none either way.
DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
