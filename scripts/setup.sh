#!/usr/bin/env bash
# Installs what netconv needs on Debian 12, builds it, and converts the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
if [ "${NETCONV_SKIP_INSTALL:-}" != 1 ]; then
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $(cat scripts/packages.txt)
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build

# The example is converted in a copy, so the source tree stays clean.
mkdir -p build/example
cp examples/main.net build/example/main.net
cd build/example
../netconv/batch/netconv --format PADS --join-marks yes --json main.net
# Both files are CP932; they are shown here in the terminal's UTF-8.
echo "--- main-PADS.NET"
iconv -f CP932 -t UTF-8 main-PADS.NET
echo "--- ext_veldrix_log.txt"
iconv -f CP932 -t UTF-8 ext_veldrix_log.txt
