#!/usr/bin/env bash
# Screenshots of the main window with a dozen visitors, its menu, a notice and the run-state window, at
# 96 and 144 dots per inch, under Xvfb. Usage: scripts/screenshots.sh [build dir] [output dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/screenshots}
cmake --build "$build" --target tst_Screenshots -j2 >/dev/null
mkdir -p "$out/96dpi" "$out/144dpi"
run() {
    local dir=$1 scale=$2 size=$3
    KOVANI_SCREENSHOT_DIR="$out/$dir" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
        xvfb-run -a -s "-screen 0 ${size}x24" "$build/bin/tst_Screenshots" -silent
}
run 96dpi 1 1280x900
run 144dpi 1.5 1920x1350
ls "$out"/*/*.png
