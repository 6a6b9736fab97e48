#!/usr/bin/env bash
# Installs the build's Debian packages where they are missing (SQLiteCpp for
# the tables benchmark's wrapper figures; clang, its runtime libraries and
# llvm's symbolizer for the fuzz build of scripts/fuzz.sh).
set -euo pipefail
packages=(g++ cmake make pkg-config libsqlite3-dev uuid-dev libgtest-dev libgmock-dev libbenchmark-dev
          libsqlitecpp-dev clang libclang-rt-dev llvm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
