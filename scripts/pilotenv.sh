# Sourced by the pilot's scripts (pilot-table.sh, fight-odds.sh): takes the pilot and the group file from the build
# folder (KSV_BUILD_DIR, build/ by default) into $pilot and $grp, stopping with a message when either is missing;
# makes a work folder $work, removed on exit; and runs the game headless.
build=${KSV_BUILD_DIR:-$top/build}
pilot=$build/ksvpilot
grp=$build/ksv.grp
for f in "$pilot" "$grp"; do
    if [ ! -e "$f" ]; then
        echo "$(basename "$0" .sh): $f is missing: build the targets ksvpilot and sampledata first" >&2
        exit 2
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY
