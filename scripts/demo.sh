#!/usr/bin/env bash
# Installs, builds and starts the client in a demo folder (and the local service, when it is built).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVANI_BUILD_TESTS=OFF -DKOVANI_BUILD_BENCH=OFF
cmake --build build/demo -j "$(nproc)"

demo=build/demo/run
mkdir -p "$demo"
cp build/demo/bin/kovani "$demo/"
echo "Client folder: $demo"
# Machines without a readable disk serial (containers, VMs) identify the installation by this text instead.
export KOVANI_DISK_SERIAL="${KOVANI_DISK_SERIAL:-demo-$(hostname)}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting the client headless (QT_QPA_PLATFORM=offscreen). Stop it with Ctrl+C."
    export QT_QPA_PLATFORM=offscreen
fi
exec "$demo/kovani"
