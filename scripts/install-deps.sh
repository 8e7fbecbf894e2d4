#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velorn need.
# Idempotent: only what is missing is installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libxcb1-dev qt6-translations-l10n
  googletest libgtest-dev libbenchmark-dev
  fonts-noto-cjk fonts-liberation
  python3 libxml2-utils desktop-file-utils librsvg2-bin
  xvfb xauth imagemagick x11-utils xdotool openbox
  ffmpeg
  libcups2-dev cups printer-driver-cups-pdf poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
