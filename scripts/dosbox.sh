#!/usr/bin/env bash
# Installs what is missing, builds INTRO.COM if needed and starts it in DOSBox: a 386 with VGA at a fixed
# 6,000 cycles, aspect correction on (the show's pixels are 1.2 times as tall
# as wide), the folder with the program mounted as C:, the program started.
# When the show ends, DOSBox closes; --stay keeps DOSBox at its prompt.
#
# The cycles: the costliest loop frame of a whole pass at detail level 3
# (loop frame 3188, a transition frame with a heavy glyph load) costs about
# 37,800 cycles and must finish within a retrace period; the lowest setting
# that holds every level-3 frame of a whole pass is 2,750 (bench/measure-cycles.sh
# lowest, 25 Dec 2026, docs/dos.md), so DOSBox's own 3,000 for a real-mode
# program holds too. 6,000 keeps the worst frame at 45 % of the period, a
# margin of 2.2 times, and a video capture of a whole pass there shows every
# refresh as intro-capture's frame after the one before, from the fade-in on
# (bench/dosbox-capture.sh, docs/performance.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cycles=6000
stay=false
for arg in "$@"; do
  case "$arg" in
    --stay) stay=true ;;
    --help)
      echo "usage: scripts/dosbox.sh [--stay]   (INTRO.COM in DOSBox at cycles=fixed $cycles)"
      exit 0 ;;
    *) echo "dosbox.sh: unknown option '$arg' (see --help)" >&2; exit 2 ;;
  esac
done
# INTRO_DOS_PROGRAM names a program built elsewhere (the tests use it).
program=${INTRO_DOS_PROGRAM:-}
if [[ -z "$program" ]]; then
  "$root/scripts/install-deps.sh" --for "building INTRO.COM and running it in DOSBox" "$root/scripts/packages-run.txt" "$root/scripts/packages-dos.txt"
  cmake --preset default -S "$root" -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF >/dev/null
  cmake --build --preset default --target intro-dos
  program="$root/build/default/platform/dos/INTRO.COM"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "dosbox.sh: no display to open DOSBox on. The program is $program;" >&2
  echo "copy it to any DOSBox or PC with DOS and run INTRO (docs/dos.md)." >&2
  exit 3
fi

# The folder DOSBox mounts: the program alone, under its DOS name; beside it
# the configuration (INTRO_DOS_OUT: another place for both).
out=${INTRO_DOS_OUT:-$root/out}
drive="$out/dos"
mkdir -p "$drive"
cp "$program" "$drive/INTRO.COM"
conf="$out/dosbox-intro.conf"
{
  # The tests' machine, with the aspect corrected and a window three times
  # the size for a person watching.
  DOSBOX_ASPECT=true DOSBOX_SCALER=normal3x "$root/scripts/lib/dosbox-conf.sh" "$out" "$cycles"
  echo "mount c \"$drive\""
  echo "c:"
  echo "INTRO.COM"
  $stay || echo "exit"
} > "$conf"
echo "DOSBox: $program at cycles=fixed $cycles (configuration: $conf)" >&2
exec dosbox -conf "$conf"
