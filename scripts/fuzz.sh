#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on)
# in a kept build directory and runs each for a bounded time from the seeds in fuzz/corpus.
# Exits non-zero when a target crashes or breaks one of its checks; the input that did it is
# left in the build directory's fuzz/ folder as crash-* (or leak-*, timeout-*, oom-*).
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20; FUZZ_BUILD_DIR picks the build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-20}
targets=(fuzz_play_list fuzz_private_profile fuzz_titles_file fuzz_font_file fuzz_image_sheets
  fuzz_cue_sheet)

generator=()
[ -f "$build/CMakeCache.txt" ] || { command -v ninja >/dev/null && generator=(-G Ninja); }
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DSPINDLO_FUZZ=ON -DSPINDLO_SANITIZE=ON -DSPINDLO_TESTS=OFF -DSPINDLO_BENCH=OFF
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  files=$(mktemp -d) # where a target writes the files it reads (the image sheets')
  seeds="$root/fuzz/corpus/${target#fuzz_}"
  if [ "$target" = fuzz_image_sheets ]; then
    # A Nero image is binary, so its seed is made here rather than kept in the repository:
    # kind byte, four blocks of silence, a DAOX chunk, the end marker, the footer (0x24c0).
    { printf 'n'; head -c 9408 /dev/zero
      printf 'DAOX\0\0\0\0END!\0\0\0\0NER5\0\0\0\0\0\0\x24\xc0'; } > "$work/seed.nrg"
  fi
  lsan=${LSAN_OPTIONS:-}
  [ "$target" = fuzz_image_sheets ] && lsan="suppressions=$root/fuzz/leak_suppressions.txt"
  echo "== $target for ${seconds}s"
  # New inputs go to the scratch directory; the seeds are only read.
  if ! TMPDIR="$files" LSAN_OPTIONS="$lsan" "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/fuzz/$target-" \
      "$work" "$seeds"; then
    rm -rf "$work" "$files"
    echo "$target failed; the input is in $build/fuzz/" >&2
    exit 1
  fi
  rm -rf "$work" "$files"
done
echo "== fuzzing found nothing"
