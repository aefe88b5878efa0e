#!/usr/bin/env bash
# Installs what is missing, builds, and then either starts the program ("run")
# or runs every test twice: a normal build and one under ASan and UBSan ("test").
set -euo pipefail

mode=${1:-run}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake g++ make pkg-config python3 python3-fonttools
          qt6-base-dev qt6-multimedia-dev libfluidsynth-dev libsndfile1-dev
          timgm6mb-soundfont fluid-soundfont-gm fonts-farsiweb libgtest-dev libbenchmark-dev
          clang libclang-rt-14-dev lld midicsv aubio-tools
          libpulse-dev libsamplerate0-dev pulseaudio pulseaudio-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The program's build and the normal test build share one folder and its
# options, so the tests reuse what running the program compiled.
main_options=(-DNUVELO_BENCH=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${target:+--target "$target"}
}

case "$mode" in
  run)
    # Only the program and the data it reads, not the tests or benchmarks.
    target=nuvelo6-f build "$top/build" "${main_options[@]}"
    exec "$top/build/nuvelo6-f"
    ;;
  test)
    # Tests need line tables, not full debug info; the sanitizer build is the
    # slowest to compile and loses nothing at -O1.
    build "$top/build" "${main_options[@]}"
    (cd "$top/build" && ctest --output-on-failure -j "$jobs")
    build "$top/build-asan" -DNUVELO_SANITIZE=ON -DNUVELO_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
    (cd "$top/build-asan" && \
     ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     ctest --output-on-failure -j "$jobs")
    if ls "$top"/fuzz/*_fuzz.cpp >/dev/null 2>&1; then
      CC=clang CXX=clang++ target=fuzz_all build "$top/build-fuzz" -DNUVELO_FUZZ=ON -DNUVELO_BENCH=OFF
      (cd "$top/build-fuzz" && ctest --output-on-failure -L fuzz -j "$jobs")
    fi
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
