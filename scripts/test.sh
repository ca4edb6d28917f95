#!/usr/bin/env bash
# Installs what is missing, runs every fuzz target for a short smoke time
# (FUZZ_SECONDS, default 20; 0 skips it), builds the sanitizer test
# configuration and runs every test. One line as each stage starts, the
# builds' progress by tenths and, during the tests, how many are done each
# minute; the whole outputs are in log files. JOBS (default: every core)
# bounds the builds and the tests run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
echo "Checking the packages the build and the tests need"
bash scripts/setup.sh
build=${BUILD_DIR:-build-test}
jobs=${JOBS:-$(nproc)}
status=0
# A target that no longer builds, or fails on its seeds or regressions, fails
# the run; what the short exploration finds is reported (FUZZ_STRICT=1 makes
# it fatal too), and repeated after the tests so it stays in view.
fuzz_build=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
if [ "${FUZZ_SECONDS:-20}" != 0 ]; then
  FUZZ_STRICT=${FUZZ_STRICT:-0} FUZZ_BUILD_DIR="$fuzz_build" FUZZ_JOBS=${FUZZ_JOBS:-$jobs} \
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}" || status=1
fi
echo "Test build: the sanitizer configuration in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPLAYER_SANITIZE=ON -DPLAYER_TESTS=ON >/dev/null
build_with_progress "test build" "$build/build.log" cmake --build "$build" -j "$jobs"
cd "$build"
echo "Test run: every test, $jobs at a time (log: $build/ctest.log)"
started=$SECONDS
ctest --output-on-failure -j "$jobs" >ctest.log 2>&1 &
ctest_pid=$!
# A line a minute while the tests run; it ends with them.
(
  next=$((SECONDS + 60))
  while kill -0 "$ctest_pid" 2>/dev/null; do
    sleep 1
    if [ "$SECONDS" -ge "$next" ] && kill -0 "$ctest_pid" 2>/dev/null; then
      next=$((next + 60))
      done_line=$(grep -E "^ *[0-9]+/[0-9]+ Test +#" ctest.log | tail -n 1 || true)
      total=$(echo "$done_line" | sed -E 's|^ *[0-9]+/([0-9]+).*|\1|')
      finished=$(grep -cE "^ *[0-9]+/[0-9]+ Test +#" ctest.log || true)
      failed=$(grep -E "^ *[0-9]+/[0-9]+ Test +#" ctest.log | grep -cv " Passed " || true)
      echo "tests: ${finished} of ${total:-?} done, ${failed} not passed ($(elapsed $((SECONDS - started))))"
    fi
  done
) &
monitor_pid=$!
ctest_status=0
wait "$ctest_pid" || ctest_status=$?
wait "$monitor_pid" || true
# The full test log is shown on failure; otherwise the fuzz summary, then the
# test runner's closing lines, stay at the end of the output.
if [ "$ctest_status" = 0 ]; then
  if [ -f "$fuzz_build/summary.txt" ] && [ "${FUZZ_SECONDS:-20}" != 0 ]; then
    cat "$fuzz_build/summary.txt"
  fi
  grep -E "tests passed|tests failed|Total Test time" ctest.log
else
  status=1
  cat ctest.log
fi
exit $status
