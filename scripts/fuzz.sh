#!/usr/bin/env bash
# Builds every fuzz target (fuzz/<Name>Fuzz.cpp) with clang and runs each for
# SECONDS (default 60), several at once. Each target's corpus grows in
# $FUZZ_BUILD_DIR/corpus/<Name> (seeded from the test-support writers) and is
# kept between runs; fuzz/regressions/<Name> is read as a second corpus.
# A crash, leak, timeout or memory blow-up leaves its input in
# $FUZZ_BUILD_DIR/artifacts/<Name>/ and fails the run: copy that input into
# fuzz/regressions/<Name>/ once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$build"
# Absolute paths: the targets work in scratch folders of their own.
build=$(realpath "$build")
regressions=$(realpath fuzz/regressions)
jobs=${FUZZ_JOBS:-$(nproc)}
# The targets write their input to a file on every run: memory-backed is faster.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLAYER_FUZZ=ON -DPLAYER_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets >/dev/null

targets=()
for source in fuzz/*Fuzz.cpp; do
  name=$(basename "$source" Fuzz.cpp)
  targets+=("$name")
done

run_one() {
  local name=$1 seconds=$2 build=$3 regressions=$4
  local corpus="$build/corpus/$name" artifacts="$build/artifacts/$name" log="$build/logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$build/logs" "$regressions/$name"
  "$build/fuzz/${name}Replay" --write-seeds "$corpus"
  # Each input must finish within 10 s and stay within 2 GiB.
  if "$build/fuzz/${name}Fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -close_fd_mask=1 -print_funcs=0 -print_final_stats=1 -artifact_prefix="$artifacts/" \
       "$corpus" "$regressions/$name" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz $name: FOUND A FAULT, see $log and $artifacts/"
    tail -n 40 "$log"
    return 1
  fi
}
export -f run_one

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build" "$regressions" || status=1
if [ $status -ne 0 ]; then
  echo "fuzz: a target found a fault"
else
  echo "fuzz: all ${#targets[@]} targets ran ${seconds} s without a finding"
fi
exit $status
