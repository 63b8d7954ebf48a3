#!/usr/bin/env bash
# Plays single-player levels with the pilot (tools/ksvpilot), each from a fresh start at the default skill along its
# plan's route, and prints a table: level, result (exit, died, stuck), tics, kills, secrets, health at the end.
#   scripts/pilot-table.sh            levels 1 to 22
#   scripts/pilot-table.sh 4 7 9      the levels named
# The pilot and the group file are taken from the build folder (KSV_BUILD_DIR, build/ by default), which must hold
# a built ksvpilot and ksv.grp. Exits 0 when every level was played through its exit, else 1.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KSV_BUILD_DIR:-$top/build}
pilot=$build/ksvpilot
grp=$build/ksv.grp
for f in "$pilot" "$grp"; do
    if [ ! -e "$f" ]; then
        echo "pilot-table: $f is missing: build the targets ksvpilot and sampledata first" >&2
        exit 2
    fi
done
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then levels=($(seq 1 22)); fi
for l in "${levels[@]}"; do
    if ! [[ $l =~ ^[0-9]+$ ]]; then
        echo "pilot-table: \"$l\" is not a level number" >&2
        exit 2
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY

allexit=1
printf '%-6s %-8s %7s %6s %8s %7s\n' level result tics kills secrets health
for l in "${levels[@]}"; do
    out=$("$pilot" -grp "$grp" -level "$l" -out "$work/level$l.dmo" 2>&1 </dev/null)
    line=$(printf '%s\n' "$out" | grep -E '^Pilot: .* after [0-9]+ tics, ' | tail -n 1)
    if [ -z "$line" ]; then
        why=$(printf '%s\n' "$out" | grep -E '^(Pilot|ksvpilot):' | tail -n 1)
        printf '%-6s %-8s %7s %6s %8s %7s  %s\n' "$l" "-" "-" "-" "-" "-" "${why:-no result}"
        allexit=0
        continue
    fi
    case "$line" in
    *"ended through its exit"*) result=exit ;;
    *"the pilot died"*) result=died ;;
    *) result=stuck ;;
    esac
    [ "$result" = exit ] || allexit=0
    tics=$(sed -E 's/.* after ([0-9]+) tics.*/\1/' <<<"$line")
    kills=$(sed -E 's/.*, kills ([0-9]+).*/\1/' <<<"$line")
    secrets=$(sed -E 's/.*, secrets ([0-9]+).*/\1/' <<<"$line")
    health=$(sed -nE 's/.*, health (-?[0-9]+).*/\1/p' <<<"$line")
    # The game's own line gives the level's totals.
    total=$(printf '%s\n' "$out" | grep -E "^Level $l ended at tic" | tail -n 1)
    ktotal=$(sed -nE 's/.*kills [0-9]+\/([0-9]+).*/\1/p' <<<"$total")
    stotal=$(sed -nE 's/.*secrets [0-9]+\/([0-9]+).*/\1/p' <<<"$total")
    printf '%-6s %-8s %7s %6s %8s %7s\n' "$l" "$result" "$tics" "$kills${ktotal:+/$ktotal}" \
        "$secrets${stotal:+/$stotal}" "${health:--}"
done
[ "$allexit" = 1 ]
