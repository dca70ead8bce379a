#!/usr/bin/env bash
# Fuzzing with libFuzzer under the address and undefined-behaviour sanitizers (the fuzz preset).
#
#   scripts/fuzz.sh TARGET [SECONDS]   fuzz one target (default 600 s), e.g. scripts/fuzz.sh picture
#   scripts/fuzz.sh --smoke            every target for a fixed number of executions (CI)
#   scripts/fuzz.sh --list             the targets
#
# Seeds come from fuzz/corpus/TARGET and are never written to; what a run learns goes to
# build-fuzz/corpus/TARGET, and an input that fails is kept in build-fuzz/artifacts/TARGET/
# (run the target's program on that file to see it again).
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(plist settings picture position driver utf)
# Executions of the smoke run, about ten seconds each: the store syncs every file it writes and
# the driver plays up to two seconds of the game a run.
declare -A smoke_runs=([plist]=20000 [settings]=1000 [picture]=20000 [position]=20000 [driver]=12
                       [utf]=20000)

usage() {
  sed -n '4,6s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

build() {
  scripts/deps.sh
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target "${@/#/fuzz_}"
}

# The driver target plays the real game, which looks for its pictures and fonts in the default
# build's asset folder.
if [ -z "${VESKA_ASSET_DIR:-}" ] && [ -d build/assets ]; then export VESKA_ASSET_DIR="$PWD/build/assets"; fi

run() {  # TARGET then libFuzzer options
  local target=$1
  shift
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/artifacts/$target"
  "build-fuzz/bin/fuzz_$target" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$target/" "$@" \
    "build-fuzz/corpus/$target" "fuzz/corpus/$target"
}

case "${1:-}" in
  --list)
    printf '%s\n' "${targets[@]}"
    ;;
  --smoke)
    build "${targets[@]}"
    for t in "${targets[@]}"; do
      runs=${smoke_runs[$t]}
      log="build-fuzz/smoke-$t.log"
      if ! run "$t" -runs="$runs" -max_len=4096 >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "fuzz $t: a fault in $runs runs (whole log: $log)" >&2
        exit 1
      fi
      echo "fuzz $t: $runs runs, $(grep -o 'cov: [0-9]*' "$log" | tail -n 1), no fault" >&2
    done
    ;;
  "" | -*)
    usage
    ;;
  *)
    target=$1
    seconds=${2:-600}
    printf '%s\n' "${targets[@]}" | grep -qx "$target" || { echo "no fuzz target \"$target\"" >&2; usage; }
    build "$target"
    run "$target" -max_total_time="$seconds"
    ;;
esac
