#!/usr/bin/env bash
# Builds the sample host and runs it on a laser-flash database file.
#   scripts/run-example.sh [database file]     default: /tmp/lfa.db
# A missing or empty file becomes a new database; every run stores one more
# measurement in it and prints what it reads back.
set -euo pipefail
file="$(realpath -m "${1:-/tmp/lfa.db}")"
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build --target pyx_lfa_host -j "$(nproc)" >/dev/null
exec build/bin/pyx_lfa_host "$file"
