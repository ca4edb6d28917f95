#!/usr/bin/env bash
# Installs what is missing, runs every fuzz target for a short smoke time
# (FUZZ_SECONDS, default 20; 0 skips it), builds the sanitizer test
# configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build-test}
jobs=$(nproc)
status=0
# A target that no longer builds, or crashes at once, fails the run.
if [ "${FUZZ_SECONDS:-20}" != 0 ]; then
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}" || status=1
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPLAYER_SANITIZE=ON -DPLAYER_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" || status=1
exit $status
