#!/usr/bin/env bash
# Converts the bundled example in the window, started as PADS_Net on a virtual X display, and
# saves the window as it shows after the run (and the blink of its notice) to docs/window.png.
# Usage: docs/screenshot.sh [BUILD_DIR]   (default: build; needs xvfb-run and the built window)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

program=$(find "$build" -name PADS_Net -type l -print -quit)
if [ -z "$program" ]; then
    echo "no PADS_Net link under $build: build the window program first" >&2
    exit 1
fi

# The run writes beside its source, so the example is converted in a copy. The directory is
# fixed so that the path in the status line is the same at every run of this script.
work="${TMPDIR:-/tmp}/netconv-screenshot"
rm -rf "$work"
mkdir -p "$work"
cp examples/main.net "$work/main.net"

# The message boxes of the run are closed by the program itself while this is set.
NETCONV_WINDOW_SCREENSHOT="$PWD/docs/window.png" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$program" "$work/main.net"
echo "docs/window.png written; the run wrote:"
ls "$work"
