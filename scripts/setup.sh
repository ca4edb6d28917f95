#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the player need,
# only those that are missing.
set -euo pipefail
packages=(g++ cmake make libgtest-dev libbenchmark-dev libsdl1.2-dev libx11-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri xvfb xauth libopengl-dev twolame lame mpg123 libmpg123-dev clang libclang-rt-14-dev)
# One query for all of them: one per package takes seconds.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "install" && $4 == "installed" { printf "%s ", $1 }' || true) "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q "${missing[@]}"
fi
