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
# A target that no longer builds, or fails on its seeds or regressions, fails
# the run; what the short exploration finds is reported (FUZZ_STRICT=1 makes
# it fatal too), and repeated after the tests so it stays in view.
fuzz_build=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
if [ "${FUZZ_SECONDS:-20}" != 0 ]; then
  FUZZ_STRICT=${FUZZ_STRICT:-0} FUZZ_BUILD_DIR="$fuzz_build" bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}" || status=1
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPLAYER_SANITIZE=ON -DPLAYER_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
# The full test log is shown on failure; otherwise the fuzz summary, then the
# test runner's closing lines, stay at the end of the output.
if ctest --output-on-failure -j "$jobs" >ctest.log 2>&1; then
  if [ -f "$fuzz_build/summary.txt" ] && [ "${FUZZ_SECONDS:-20}" != 0 ]; then
    cat "$fuzz_build/summary.txt"
  fi
  grep -E "tests passed|tests failed|Total Test time" ctest.log
else
  status=1
  cat ctest.log
fi
exit $status
