#!/usr/bin/env bash
# Builds a sample host and runs it on a database file of its model.
#   scripts/run-example.sh [--model laser-flash|hot-wire] [database file]
# The model defaults to laser-flash; the file to /tmp/lfa.db (laser-flash)
# or /tmp/hw.db (hot-wire). A missing or empty file becomes a new database;
# every run stores one more measurement in it and prints what it reads back.
set -euo pipefail
model=laser-flash
if [[ "${1:-}" == "--model" ]]; then
  model="${2:-}"
  shift 2 || { echo "usage: $0 [--model laser-flash|hot-wire] [database file]" >&2; exit 2; }
fi
case "$model" in
  laser-flash) host=pyx_lfa_host; default=/tmp/lfa.db ;;
  hot-wire) host=pyx_hw_host; default=/tmp/hw.db ;;
  *) echo "usage: $0 [--model laser-flash|hot-wire] [database file]" >&2; exit 2 ;;
esac
file="$(realpath -m "${1:-$default}")"
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build --target "$host" -j "$(nproc)" >/dev/null
exec "build/bin/$host" "$file"
