#!/usr/bin/env bash
# Plays one single-player level many times with the pilot (tools/ksvpilot) from a fresh start at the default skill,
# each run standing still a different number of tics (0, 7, 14, ...) before setting out, so that each meets other
# random draws; prints how each run ended and how many got through the exit. A fight that a run wins by luck shows
# here as a low count.
#   scripts/fight-odds.sh 20        level 20, 40 runs
#   scripts/fight-odds.sh 4 100     level 4, 100 runs
# The pilot and the group file are taken from the build folder (KSV_BUILD_DIR, build/ by default).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
level=${1:-}
runs=${2:-40}
if ! [[ $level =~ ^[0-9]+$ && $runs =~ ^[0-9]+$ ]] || [ "$runs" -lt 1 ]; then
    echo "usage: scripts/fight-odds.sh LEVEL [RUNS]" >&2
    exit 2
fi
. "$top/scripts/pilotenv.sh"

seq 0 $((runs - 1)) | xargs -P "$(nproc)" -I{} sh -c \
    '"$0" -grp "$1" -level "$2" -startwait $(({} * 7)) -out "$3/{}.dmo" > "$3/{}.txt" 2>&1' \
    "$pilot" "$grp" "$level" "$work"
wins=0
for i in $(seq 0 $((runs - 1))); do
    line=$(grep -h "^Pilot: the " "$work/$i.txt" | tail -n 1)
    [ -n "$line" ] || line="no result: $(tail -n 1 "$work/$i.txt")"
    case $line in *"ended through its exit"*) wins=$((wins + 1)) ;; esac
    printf 'wait %4d  %s\n' $((i * 7)) "${line#Pilot: }"
done
echo "level $level: $wins of $runs runs got through the exit"
