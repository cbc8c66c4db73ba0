#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for SECONDS each, side by
# side, with a corpus per target under build/fuzz/corpus/. Findings land in
# build/fuzz/findings/<target>/. Exits non-zero when a target found a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

seconds="${1:?usage: bench/run_fuzzers.sh SECONDS}"

targets=()
for source in bench/fuzz/*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

cmake --preset fuzz >/dev/null
if ! cmake --build --preset fuzz --target "${targets[@]}" game_content -- -j8 >build/fuzz-build.log 2>&1; then
  grep -E 'error|FAILED' build/fuzz-build.log | head -20 >&2
  echo "the fuzz build failed; see build/fuzz-build.log" >&2
  exit 2
fi

status=0
pids=()
for target in "${targets[@]}"; do
  corpus="build/fuzz/corpus/$target"
  findings="build/fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  # The shipped tables seed the table reader.
  if [ "$target" = table_reader ] && [ -d build/fuzz/StreamingAssets/Configs ]; then
    cp -n build/fuzz/StreamingAssets/Configs/*.bytes "$corpus"/ 2>/dev/null || true
  fi
  if [ "$target" = csv_reader ]; then
    cp -n content/source/tables/*.csv "$corpus"/ 2>/dev/null || true
  fi
  # With -jobs libFuzzer writes fuzz-<n>.log into its working folder: one folder per target.
  workdir="build/fuzz/run/$target"
  mkdir -p "$workdir"
  (cd "$workdir" && "$root/build/fuzz/bench/$target" -max_total_time="$seconds" -jobs=1 -workers=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$root/$findings/" "$root/$corpus") >"build/fuzz/$target.log" 2>&1 &
  pids+=($!)
done

for i in "${!pids[@]}"; do
  target="${targets[$i]}"
  wait "${pids[$i]}" && exited=0 || exited=$?
  found="$(find "build/fuzz/findings/$target" -type f | wc -l)"
  coverage="$(cat "build/fuzz/run/$target"/fuzz-*.log 2>/dev/null | grep -o 'cov: [0-9]*' | tail -1)"
  if [ "$exited" -eq 0 ] && [ "$found" -eq 0 ]; then
    echo "$target: no findings ($coverage, corpus $(find "build/fuzz/corpus/$target" -type f | wc -l) inputs)"
  else
    echo "$target: FOUND A PROBLEM ($found findings), see build/fuzz/run/$target/ and build/fuzz/findings/$target/"
    status=1
  fi
done
exit $status
