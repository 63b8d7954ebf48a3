#!/usr/bin/env bash
# Plays single-player levels with the pilot (tools/ksvpilot), each from a fresh start at the default skill along its
# plan's route, and prints a table: level, result (exit, died, stuck), tics, kills, secrets, health at the end.
# The rows ep1 and ep2 are the two episodes each played in one run (levels 1 to 4, levels 5 to 20), health, armour,
# weapons and inventory carried from level to level as the game carries them: tics, kills and secrets summed over the
# levels it got through, the health as the run ended, and for a run that did not get through why it stopped.
#   scripts/pilot-table.sh            levels 1 to 22, then ep1 and ep2
#   scripts/pilot-table.sh 4 7 9 ep2  the levels and episode runs named
# The pilot and the group file are taken from the build folder (KSV_BUILD_DIR, build/ by default), which must hold
# a built ksvpilot and ksv.grp. Exits 0 when every level was played through its exit, else 1.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then levels=($(seq 1 22) ep1 ep2); fi
for l in "${levels[@]}"; do
    if ! [[ $l =~ ^([0-9]+|ep1|ep2)$ ]]; then
        echo "pilot-table: \"$l\" is not a level number, ep1 or ep2" >&2
        exit 2
    fi
done

. "$top/scripts/pilotenv.sh"

allexit=1
printf '%-6s %-8s %7s %6s %8s %7s\n' level result tics kills secrets health
# One episode run: its row from the pilot's lines of each level ended and of how the run ended.
episoderow() {
    local name=$1 first=$2 out line result tics=0 kills=0 secrets=0 health=- why=
    out=$("$pilot" -grp "$grp" -level "$first" -episode -out "$work/$name.dmo" 2>&1 </dev/null)
    while IFS= read -r line; do
        tics=$((tics + $(sed -E 's/.* after ([0-9]+) tics.*/\1/' <<<"$line")))
        kills=$((kills + $(sed -E 's/.*, kills ([0-9]+).*/\1/' <<<"$line")))
        secrets=$((secrets + $(sed -E 's/.*, secrets ([0-9]+).*/\1/' <<<"$line")))
        health=$(sed -nE 's/.*, health (-?[0-9]+).*/\1/p' <<<"$line")
    done < <(printf '%s\n' "$out" | grep -E '^Pilot: level [0-9]+.* ended through its exit after [0-9]+ tics')
    if printf '%s\n' "$out" | grep -q "^Pilot: back at the title screen after the episode's end sequence"; then
        result=exit
    else
        line=$(printf '%s\n' "$out" | grep -E '^ksvpilot: ' | tail -n 1)
        case "$line" in
        *"the pilot died"*) result=died ;;
        *"not finished in time"* | *"did not end"* | *"took too long"*) result=stuck ;;
        *) result=- ;;
        esac
        [ "$result" = died ] && health=0
        why=${line#ksvpilot: }
        allexit=0
    fi
    printf '%-6s %-8s %7s %6s %8s %7s%s\n' "$name" "$result" "$tics" "$kills" "$secrets" "$health" "${why:+  $why}"
}

for l in "${levels[@]}"; do
    case "$l" in
    ep1) episoderow ep1 1; continue ;;
    ep2) episoderow ep2 5; continue ;;
    esac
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
