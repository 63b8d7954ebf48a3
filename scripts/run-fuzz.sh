#!/usr/bin/env bash
# Builds every fuzz harness with clang under ASan/UBSan and runs each for a short while
# (KSV_FUZZ_SECONDS, default 10), as many at once as there are processors. Corpora start from the seeds in fuzz/seeds/<harness>/ when present.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
builddir=${KSV_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${KSV_FUZZ_SECONDS:-10}
CC=clang CXX=clang++ cmake -S "$top" -B "$builddir" -DKSV_FUZZ=ON -DKSV_TESTS=OFF -DKSV_BENCH=OFF >/dev/null
cmake --build "$builddir" -j"$(nproc)" --target fuzzers
shopt -s nullglob
# The harnesses run side by side, one a processor, each for its own time.
fuzzone() {
  local name=$1 exe=$2 corpus
  corpus=$(mktemp -d)
  local seeds=()
  [ -d "$top/fuzz/seeds/$name" ] && seeds=("$top/fuzz/seeds/$name")
  if ! "$exe" -max_total_time="$seconds" -print_final_stats=0 "$corpus" "${seeds[@]}" >"$builddir/$name.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -40 "$builddir/$name.log"; rm -rf "$corpus"; return 1
  fi
  rm -rf "$corpus"
}
status=0
running=0
for cm in "$top"/fuzz/*.cmake; do
  name=$(basename "$cm" .cmake)
  exe="$builddir/fuzz/$name"
  [ -x "$exe" ] || continue
  echo "fuzz: $name for ${seconds}s"
  fuzzone "$name" "$exe" &
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
