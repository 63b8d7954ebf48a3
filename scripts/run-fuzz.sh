#!/usr/bin/env bash
# Builds every fuzz harness with clang under ASan/UBSan and runs each for a short while
# (KSV_FUZZ_SECONDS, default 10). Corpora start from the seeds in fuzz/seeds/<harness>/ when present.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
builddir=${KSV_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${KSV_FUZZ_SECONDS:-10}
CC=clang CXX=clang++ cmake -S "$top" -B "$builddir" -DKSV_FUZZ=ON -DKSV_TESTS=OFF -DKSV_BENCH=OFF >/dev/null
cmake --build "$builddir" -j"$(nproc)" --target fuzzers
shopt -s nullglob
status=0
for cm in "$top"/fuzz/*.cmake; do
  name=$(basename "$cm" .cmake)
  exe="$builddir/fuzz/$name"
  [ -x "$exe" ] || continue
  corpus=$(mktemp -d)
  seeds=()
  [ -d "$top/fuzz/seeds/$name" ] && seeds=("$top/fuzz/seeds/$name")
  echo "fuzz: $name for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -print_final_stats=0 "$corpus" "${seeds[@]}" >"$builddir/$name.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -40 "$builddir/$name.log"; status=1
  fi
  rm -rf "$corpus"
done
exit $status
