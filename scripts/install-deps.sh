#!/usr/bin/env bash
# Installs everything the client, the service and the tests need on Debian (run as root or with sudo).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
PKGS=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libqt6core5compat6-dev qt6-webengine-dev qt6-webengine-dev-tools qt6-multimedia-dev qt6-httpserver-dev qt6-websockets-dev
  qtkeychain-qt6-dev libsodium-dev
  libgl1-mesa-dev libxkbcommon-dev
  libbenchmark-dev nginx-light
  fonts-noto-cjk xvfb xauth x11-utils imagemagick
  clang libclang-rt-14-dev
  chromium
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
