#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer (in the
# sanitizer build, build-asan/, see scripts/sanitizer-build.sh) and runs each for SECONDS, starting from its
# corpus in fuzz/corpus/. Inputs that grow the coverage are kept in build-asan/fuzz/corpus/; an input that
# crashes, hangs or leaks is written to build-asan/fuzz/findings/ and the script fails: copy it into
# fuzz/corpus/<target>/ as regress-<what>.json so the replay tests keep it, then fix its cause.
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]     (default 8 seconds each, all four targets)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-8}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(scene_loader template_loader settings remote_config); fi
if ! command -v clang++ >/dev/null 2>&1; then
  echo "throng: clang++ not found; no fuzzing (the normal tests still replay the corpus)"
  exit 0
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
scripts/sanitizer-build.sh "${build_targets[@]}"
out=build-asan/fuzz
status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  echo "== fuzzing $t for $seconds s"
  if ! THRONG_ASSETS="$PWD/assets" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" "fuzz/corpus/$t" 2>"$out/fuzz-$t.log"; then
    echo "throng: fuzzing $t found a failure ($out/findings/$t/, log $out/fuzz-$t.log):" >&2
    grep -E "ERROR|SUMMARY|fuzz:" "$out/fuzz-$t.log" | head -5 >&2 || true
    status=1
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$out/fuzz-$t.log" | tr '\n' ' '
    echo
  fi
done
exit "$status"
