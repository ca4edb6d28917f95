#!/usr/bin/env bash
# Installs what is missing, builds the player (optimised), writes the sample
# data set into sample/ (once) and plays it there. Arguments go to the player
# (for example -gl, -bpp32, -fps). Without a display the run is headless: the
# dialogue is answered with "start" and nothing is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target player_app datatool >/dev/null
root=$(pwd)
mkdir -p sample
cd sample
[ -f data/scene.txt ] || "$root/build/tools/datatool" sample data
if [ -z "${DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display: playing headless."
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  export PLAYER_CONFIG_SCRIPT=${PLAYER_CONFIG_SCRIPT:-gadget 122}
fi
exec "$root/build/player" "$@"
