#!/usr/bin/env bash
# Installs what is missing, builds the player (optimised, into build/), writes
# the sample data set into sample/ (once) and plays it there. Arguments go to
# the player (for example -gl, -bpp32, -fps).
# Headless when no display can be opened (DISPLAY unset, or naming a server
# that does not answer) or SDL_VIDEODRIVER is dummy: the dialogue is then
# answered with "start" (PLAYER_CONFIG_SCRIPT, unless set) and nothing is
# shown. A run after one that built the player from the same sources skips
# the package check and the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
stamp=build/.play-built
if [ -f "$stamp" ] && [ -x build/player ] && [ -x build/tools/datatool ] &&
  [ -z "$(find src tools tests/support cmake CMakeLists.txt scripts/setup.sh -newer "$stamp" -print -quit)" ]; then
  : # built from these very sources
else
  bash scripts/setup.sh
  echo "Building the player in build/ (the first build takes 5 to 10 minutes on 2 cores, less on more)"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF --log-level=WARNING
  # Sources edited while it builds are newer than this, so the next run builds again.
  touch build/.play-building
  cmake --build build -j "$(nproc)" --target player_app datatool
  mv build/.play-building "$stamp"
fi
mkdir -p sample
cd sample
if [ ! -f data/scene.txt ]; then
  echo "Writing the sample data set into sample/data"
  "$root/build/tools/datatool" sample data
fi
headless=""
case "${SDL_VIDEODRIVER:-}" in
  "") "$root/build/tools/datatool" display >/dev/null 2>&1 || headless="no display could be opened${DISPLAY:+ at DISPLAY=$DISPLAY}" ;;
  dummy) headless="SDL_VIDEODRIVER=dummy" ;;
esac
if [ -n "$headless" ]; then
  echo "Playing headless ($headless): the dialogue answered with \"start\", nothing shown."
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  export PLAYER_CONFIG_SCRIPT=${PLAYER_CONFIG_SCRIPT:-gadget 122}
fi
exec "$root/build/player" "$@"
