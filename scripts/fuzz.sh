#!/usr/bin/env bash
# Builds every fuzz target (fuzz/<Name>Fuzz.cpp) with clang, replays each
# target's seeds and fuzz/regressions/<Name> through it, then explores for
# SECONDS (default 60) per target, several at once. Each target's corpus grows
# in $FUZZ_BUILD_DIR/corpus/<Name> and is kept between runs.
# A target that does not build, or fails on its seeds or regressions, fails the
# run; a known input has a limit only a hang reaches (600 s), while each input
# the exploration runs must finish within 10 s. An input found while exploring
# (crash, leak, timeout, memory blow-up) is left in
# $FUZZ_BUILD_DIR/artifacts/<Name>/ and fails the run too, unless
# FUZZ_STRICT=0 (the CI smoke: exploration is random and timing-dependent, so
# there a finding is reported, not fatal). Mend it, then copy the input into
# fuzz/regressions/<Name>/, which every test run replays.
# A short summary is written to $FUZZ_BUILD_DIR/summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
strict=${FUZZ_STRICT:-1}
mkdir -p "$build"
# Absolute paths: the targets work in scratch folders of their own.
build=$(realpath "$build")
regressions=$(realpath fuzz/regressions)
jobs=${FUZZ_JOBS:-$(nproc)}
# The targets write their input to a file on every run: memory-backed is faster.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

source scripts/progress.sh

targets=()
for source in fuzz/*Fuzz.cpp; do
  targets+=("$(basename "$source" Fuzz.cpp)")
done

echo "Fuzz build: ${#targets[@]} targets with clang in $build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLAYER_FUZZ=ON -DPLAYER_TESTS=OFF >/dev/null
if ! build_with_progress "fuzz build" "$build/build.log" cmake --build "$build" -j "$jobs" --target fuzz_targets; then
  echo "fuzz: the targets do not build, see $build/build.log" | tee "$build/summary.txt"
  exit 1
fi

run_one() {
  local name=$1 seconds=$2 build=$3 regressions=$4
  local known_timeout=600 explore_timeout=10
  local corpus="$build/corpus/$name" artifacts="$build/artifacts/$name" log="$build/logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$build/logs" "$regressions/$name"
  local seeds="$build/seeds/$name"
  rm -rf "$seeds"
  "$build/fuzz/${name}Replay" --write-seeds "$seeds"
  cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  # Every known input, once: these must pass whatever the exploration finds.
  local known=("$seeds"/* )
  if compgen -G "$regressions/$name/*" >/dev/null; then known+=("$regressions/$name"/*); fi
  # One line as each target ends (targets run side by side); the details of
  # a failure are shown after all of them.
  local details="$build/logs/$name.details"
  rm -f "$details"
  # Their limit is one only a hang reaches: some take seconds on their own,
  # several times that on a loaded machine, and a pass must not hang on load.
  if ! "$build/fuzz/${name}Fuzz" -timeout=$known_timeout -rss_limit_mb=2048 -close_fd_mask=1 \
       -artifact_prefix="$artifacts/known-" "${known[@]}" >"$log.known" 2>&1; then
    tail -n 40 "$log.known" >"$details"
    echo "fuzz $name: FAILS ON A KNOWN INPUT, see $log.known"
    return 1
  fi
  # The exploration runs its starting inputs under its own limit too: a slow
  # regression among them would end it at once as a "timeout" on a loaded
  # machine. Only the regressions that ran in a tenth of that limit above
  # start it (all were replayed already; the seeds are in the corpus).
  local starts="$build/starts/$name"
  rm -rf "$starts"
  mkdir -p "$starts"
  sed -n 's/^Executed \(.*\) in \([0-9][0-9]*\) ms$/\2 \1/p' "$log.known" | while read -r ms path; do
    if [ "$ms" -lt $((explore_timeout * 100)) ] && [ "$(dirname "$path")" = "$regressions/$name" ]; then
      cp "$path" "$starts/"
    fi
  done
  # Each input must finish within 10 s and stay within 2 GiB.
  if "$build/fuzz/${name}Fuzz" -max_total_time="$seconds" -timeout=$explore_timeout -rss_limit_mb=2048 \
       -close_fd_mask=1 -print_funcs=0 -print_final_stats=1 -artifact_prefix="$artifacts/" \
       "$corpus" "$starts" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
  else
    grep -E -A 12 "^==[0-9]+==|ERROR: libFuzzer|SUMMARY" "$log" | head -n 40 >"$details"
    echo "fuzz $name: FOUND A FAULT, see $log and $artifacts/"
    return 2
  fi
}
export -f run_one

echo "Fuzz runs: ${#targets[@]} targets, their known inputs and then ${seconds} s of exploration each, $jobs at a time"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build" "$regressions" \
  2>&1 | tee "$build/run.log" || true
for name in "${targets[@]}"; do
  if [ -s "$build/logs/$name.details" ]; then
    echo "fuzz $name:"
    cat "$build/logs/$name.details"
  fi
done
known_failed=$(grep -c "FAILS ON A KNOWN INPUT" "$build/run.log" || true)
found=$(grep -c "FOUND A FAULT" "$build/run.log" || true)
{
  grep -E "^fuzz [A-Za-z0-9]+: (FAILS|FOUND)" "$build/run.log" || true
  echo "fuzz: ${#targets[@]} targets, $known_failed failing on known inputs, $found finding(s) in ${seconds} s each"
} >"$build/summary.txt"
cat "$build/summary.txt"
if [ "$known_failed" != 0 ]; then exit 1; fi
if [ "$found" != 0 ] && [ "$strict" != 0 ]; then exit 1; fi
exit 0
