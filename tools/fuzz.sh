#!/bin/sh
# Runs each fuzz target (all at once, one process each) and prints its executions and findings.
#   tools/fuzz.sh [-t SECONDS] [--fresh] [TARGET...]
#   tools/fuzz.sh --merge [TARGET...]
# -t: seconds per target (default 300). The corpus each target grows is kept in
# build-fuzz/corpus/TARGET and starts from the seeds in fuzz/corpus/TARGET; --fresh starts from
# the seeds alone in a temporary directory. Findings (crash-*, timeout-*, leak-*, oom-*) go to
# build-fuzz/findings/TARGET. Exit status 1 when any target found something.
# --merge makes new seeds of the seeds and the grown corpus: the fewest inputs that reach every
# edge either reaches (libFuzzer's merge, hit counts aside) take the place of fuzz/corpus/TARGET.
# To regrow a target's seeds: tools/fuzz.sh -t 600 TARGET, then tools/fuzz.sh --merge TARGET.
set -e
cd "$(dirname "$0")/.."
seconds=300
fresh=0
merge=0
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    --fresh) fresh=1; shift ;;
    --merge) merge=1; shift ;;
    -*) echo "usage: tools/fuzz.sh [-t SECONDS] [--fresh] [TARGET...] | --merge [TARGET...]" >&2
        exit 2 ;;
    *) break ;;
  esac
done
targets="${*:-settings_reader menu_loader line_answer stacker_report path_resolver key_decoder terminal_input script_parser host_interpreter}"
build="${SYSSWAP_FUZZ_BUILD_DIR:-build-fuzz}"

CXX="${SYSSWAP_FUZZ_CXX:-clang++}" cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ "$merge" = 1 ]; then
  for t in $targets; do
    mkdir -p "$work/$t" "$build/corpus/$t"
    "$build/fuzz_$t" -merge=1 -use_counters=0 "$work/$t" "fuzz/corpus/$t" "$build/corpus/$t" \
      >"$work/$t.log" 2>&1 || { cat "$work/$t.log" >&2; exit 1; }
    rm -rf "fuzz/corpus/$t"
    mv "$work/$t" "fuzz/corpus/$t"
    echo "$t: $(ls "fuzz/corpus/$t" | wc -l) seeds"
  done
  exit 0
fi
for t in $targets; do
  if [ "$fresh" = 1 ]; then corpus="$work/corpus-$t"; else corpus="$build/corpus/$t"; fi
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  # The file readers meet lines of thousands of bytes; the others need no long inputs.
  case "$t" in settings_reader|menu_loader) maxlen=12000 ;; *) maxlen=4096 ;; esac
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -max_len="$maxlen" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$t" >"$work/$t.log" 2>&1 &
done
wait || true

status=0
printf '%-16s %10s %10s %8s %8s\n' target executions "per second" corpus findings
for t in $targets; do
  log="$work/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$fresh" = 1 ]; then corpus="$work/corpus-$t"; else corpus="$build/corpus/$t"; fi
  size=$(ls "$corpus" | wc -l)
  # libFuzzer stops at its first finding and names the input it kept.
  found=$(grep -c 'Test unit written to' "$log" || true)
  printf '%-16s %10s %10s %8s %8s\n' "$t" "${runs:-?}" "${rate:-?}" "$size" "$found"
  if [ "$found" != 0 ] || [ -z "$runs" ]; then
    status=1
    echo "--- $t:" >&2
    grep -E 'invariant broken|ERROR|SUMMARY|Test unit written' "$log" | head -20 >&2
  fi
done
exit $status
