#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-fuzz/) and runs each for a bounded time.
#   scripts/fuzz.sh [--time S] [--jobs N] [--merge] [harness ...]
#     --time S   seconds per harness (default 60)
#     --jobs N   parallel fuzzing processes per harness (default 1); for long
#                runs, e.g. --time 3600 --jobs 4
#     --merge    afterwards, add the inputs that reach new code to the
#                committed corpus (tests/fuzz/corpus/<harness>), minimised
#   harness    archive_fuzz init_string_fuzz add_constraint_fuzz join_rewrite_fuzz
#              (default: all)
# Each run starts from the committed corpus; what it adds stays in
# build-fuzz/corpus/<harness>. An input that finds a fault is written to
# build-fuzz/findings/<harness>/ and the script fails; once mended, copy it
# into the committed corpus, where the regular test runs replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
jobs=1
merge=0
harnesses=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --merge) merge=1; shift ;;
    *) harnesses+=("$1"); shift ;;
  esac
done
[ ${#harnesses[@]} -gt 0 ] || harnesses=(archive_fuzz init_string_fuzz add_constraint_fuzz join_rewrite_fuzz)
bash scripts/setup.sh

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DPYX_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DPYX_BUILD_TESTS=OFF \
  -DPYX_BUILD_BENCH=OFF -DPYX_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j "${PYX_BUILD_JOBS:-$(nproc)}" --target "${harnesses[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
dict_of() {
  case "$1" in
    archive_fuzz) echo tests/fuzz/dict/archive.dict ;;
    init_string_fuzz) echo tests/fuzz/dict/init_string.dict ;;
    *) echo tests/fuzz/dict/sql.dict ;;
  esac
}
failed=0
for h in "${harnesses[@]}"; do
  corpus="$build/corpus/$h"
  findings="$build/findings/$h"
  mkdir -p "$corpus" "$findings"
  log="$build/$h.log"
  extra=()
  [ "$jobs" -gt 1 ] && extra=(-fork="$jobs" -ignore_crashes=0)
  echo "== $h: ${seconds}s"
  if ! "$build/bin/$h" "$corpus" "tests/fuzz/corpus/$h" -dict="$(dict_of "$h")" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$findings/" "${extra[@]}" >"$log" 2>&1; then
    failed=1
    tail -n 60 "$log"
    echo "== $h FOUND A FAULT: $(ls "$findings")"
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$log" | sed "s/^/   /" || true
  grep -E "^#[0-9]+.*DONE" "$log" | tail -n 1 | sed "s/^/   /" || true
  if [ "$merge" = 1 ]; then
    "$build/bin/$h" -merge=1 "tests/fuzz/corpus/$h" "$corpus" -max_len=4096 >/dev/null 2>&1
  fi
done
exit "$failed"
