#!/usr/bin/env bash
# Remakes the 8-bit recordings of the check melodies that the transcription
# tests read, so that the tests do not depend on the synthesiser's version.
# Rendered with FluidR3_GM (Debian fluid-soundfont-gm, MIT licence); TimGM6mb
# is GPL-2, so no render of it is committed.
#
#   tools/render_melodies/make_fixture_renders.sh [BUILD_DIR]
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$top/build}
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
fixtures=$top/tests/fixtures/transcription

[ -f "$soundfont" ] || { echo "missing $soundfont (apt-get install fluid-soundfont-gm)" >&2; exit 1; }
cmake --build "$build" --target render_melodies >/dev/null
"$build/render-melodies" "$fixtures" "$fixtures" --soundfont "$soundfont" --voice voice \
    --melody shur_detached --melody sori_detached
