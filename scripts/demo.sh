#!/usr/bin/env bash
# Installs, builds and runs the demo: the local service (relay and web host on loopback) and the client
# in a demo folder whose Setting.ini and server.xml point at it. A person plays the website visitor
# on the demo page that is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVANI_BUILD_TESTS=OFF -DKOVANI_BUILD_BENCH=OFF
cmake --build build/demo -j "$(nproc)"

http_port=${KOVANI_HTTP_PORT:-8860}
relay_port=${KOVANI_RELAY_PORT:-1728}
base="http://127.0.0.1:${http_port}/"

demo=build/demo/run
mkdir -p "$demo"
cp build/demo/bin/kovani "$demo/"
# Url is read from Setting.ini and never written back by the client; the other keys are its own.
if [ -f "$demo/Setting.ini" ] && grep -qi '^Url=' "$demo/Setting.ini"; then
    sed -i "s|^[Uu][Rr][Ll]=.*|Url=${base}|" "$demo/Setting.ini"
else
    printf '[Config]\r\nUrl=%s\r\n' "$base" >> "$demo/Setting.ini"
fi
# The client reads server.xml from its working directory.
cat > "$demo/server.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<root><server domain="127.0.0.1" port="${relay_port}" /></root>
XML

build/demo/bin/kovani-service --http-port "$http_port" --relay-port "$relay_port" > build/demo/service.log 2>&1 &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true' EXIT
sleep 1
if ! kill -0 "$service_pid" 2>/dev/null; then
    cat build/demo/service.log
    echo "The service did not start (ports ${http_port} and ${relay_port} busy? set KOVANI_HTTP_PORT / KOVANI_RELAY_PORT)."
    exit 1
fi

echo "Service: ${base} (relay 127.0.0.1:${relay_port}), log build/demo/service.log"
echo "Client folder: $demo"
# Machines without a readable disk serial (containers, VMs) identify the installation by this text instead.
export KOVANI_DISK_SERIAL="${KOVANI_DISK_SERIAL:-demo-$(hostname)}"
echo
echo "Play the visitor here:  ${base}demo.htm?id=10001"
echo "(10001 is the first account; the client's settings window shows its own number.)"
echo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting the client headless (QT_QPA_PLATFORM=offscreen). Stop it with Ctrl+C."
    export QT_QPA_PLATFORM=offscreen
fi
cd "$demo"
./kovani
