# Sourced by test.sh and fuzz.sh: progress lines for their long stages.

# build_with_progress LABEL LOG COMMAND...: runs a CMake build with its whole
# output in LOG, showing "LABEL: N%" at each tenth it passes while compiling
# (an up-to-date build shows none) and "LABEL: done in ..." at the end; on
# failure, its error lines and the log's name. The build's exit status.
build_with_progress() {
  local label=$1 log=$2 started=$SECONDS status
  shift 2
  # The caller's errexit would end the script before the errors are shown.
  local -
  set +e
  "$@" 2>&1 | tee "$log" | awk -v label="$label" '
    /^\[ *[0-9]+%\] (Building|Linking)/ {
      p = $0; sub(/^\[ */, "", p); sub(/%.*/, "", p)
      step = int(p / 10) * 10
      if (step > shown) { shown = step; printf "%s: %d%%\n", label, step; fflush() }
    }'
  status=${PIPESTATUS[0]}
  if [ "$status" = 0 ]; then
    echo "$label: done in $(elapsed $((SECONDS - started)))"
  else
    grep -E "error|Error" "$log" | head -n 40 || true
    echo "$label: FAILED, see $log"
  fi
  return "$status"
}

# elapsed SECONDS: "42 s" or "3 min 5 s".
elapsed() {
  if [ "$1" -lt 60 ]; then echo "$1 s"; else echo "$(($1 / 60)) min $(($1 % 60)) s"; fi
}
