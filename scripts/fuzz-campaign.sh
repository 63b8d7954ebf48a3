#!/usr/bin/env bash
# A long fuzzing campaign: builds every harness with clang under ASan/UBSan and runs each in turn for the given
# time, its corpus kept between campaigns outside the repository, then prints a table: harness, executions, corpus
# size, coverage (features) and the crashes found.
#
#   scripts/fuzz-campaign.sh [-t seconds per harness (default 1800)] [-d corpus folder] [-j harnesses at once
#                            (default 1)] [harness...]
#
# The corpus folder defaults to ~/.cache/zvkestrava-fuzz; each harness keeps <folder>/<harness>/corpus (started
# from fuzz/seeds/<harness>/ as well) and writes what fails into <folder>/<harness>/crashes/, with its log as
# <folder>/<harness>/last.log. KSV_FUZZ_BUILD_DIR names the build folder (default build-fuzz), KSV_FUZZ_JOBS the
# build's parallelism (default 4). The exit status is 1 when any harness found a crash.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=1800
root=${HOME}/.cache/zvkestrava-fuzz
parallel=1
while getopts "t:d:j:h" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    d) root=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case $seconds in '' | *[!0-9]*) echo "fuzz-campaign: the time must be whole seconds" >&2; exit 2 ;; esac
case $parallel in '' | *[!0-9]* | 0) echo "fuzz-campaign: -j takes a number of harnesses from 1 up" >&2; exit 2 ;; esac
mkdir -p "$root"
root=$(cd "$root" && pwd)
case $root/ in "$top"/*) echo "fuzz-campaign: keep the corpora outside the repository" >&2; exit 2 ;; esac

builddir=${KSV_FUZZ_BUILD_DIR:-$top/build-fuzz}
CC=clang CXX=clang++ cmake -S "$top" -B "$builddir" -DKSV_FUZZ=ON -DKSV_TESTS=OFF -DKSV_BENCH=OFF >/dev/null
cmake --build "$builddir" -j"${KSV_FUZZ_JOBS:-4}" --target fuzzers >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for cm in "$top"/fuzz/*.cmake; do names+=("$(basename "$cm" .cmake)"); done
fi

shopt -s nullglob

# Runs one harness and leaves its table row in <folder>/<harness>/row, its first word "ok" or "failed".
run_harness() {
  local name=$1 exe=$builddir/fuzz/$1 dir=$root/$1
  mkdir -p "$dir/corpus" "$dir/crashes"
  local before seeds=() rc=0
  before=$(ls "$dir/crashes" | wc -l)
  [ -d "$top/fuzz/seeds/$name" ] && seeds=("$top/fuzz/seeds/$name")
  echo "fuzz-campaign: $name for ${seconds}s" >&2
  # A crash stops this harness (its input is kept in crashes/); the campaign goes on with the others.
  "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/crashes/" \
    "$dir/corpus" "${seeds[@]}" >"$dir/last.log" 2>&1 || rc=$?
  local execs features files bytes found verdict=ok
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/last.log" | tail -1)
  features=$(grep -o ' ft: [0-9]*' "$dir/last.log" | tail -1 | tr -dc '0-9')
  files=$(ls "$dir/corpus" | wc -l)
  bytes=$(( ($(du -sb --apparent-size "$dir/corpus" | cut -f1) + 1023) / 1024 ))
  found=$(($(ls "$dir/crashes" | wc -l) - before))
  if [ "$found" -gt 0 ] || [ "$rc" -ne 0 ]; then
    verdict=failed
    # A harness that stopped without leaving an input (its set-up failed) shows as a crash too.
    [ "$found" -eq 0 ] && found="rc=$rc"
  fi
  printf '%s %-16s %12s %9s %9s %10s %8s\n' "$verdict" "$name" "${execs:-?}" "$files" "${bytes}K" \
    "${features:-?}" "$found" >"$dir/row"
}

status=0
ran=()
for name in "${names[@]}"; do
  if [ ! -x "$builddir/fuzz/$name" ]; then
    echo "fuzz-campaign: no harness $name" >&2
    status=1
    continue
  fi
  rm -f "$root/$name/row"
  ran+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_harness "$name" &
done
wait

printf '%-16s %12s %9s %9s %10s %8s\n' harness executions corpus size features crashes
for name in "${ran[@]}"; do
  row=$(cat "$root/$name/row" 2>/dev/null || echo "failed $name (no result)")
  [ "${row%% *}" = ok ] || status=1
  printf '%s\n' "${row#* }"
done
exit $status
