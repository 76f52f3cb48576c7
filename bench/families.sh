#!/usr/bin/env bash
# Builds the families benchmark (CMake preset bench) and prints its table: the engine's time per candidate on
# crafted input shapes at 10k, 100k and 1M distinct candidates, and the growth from the
# smallest size to the largest. Nothing here passes or fails on a time; a difference from
# the plain reference (checked up to 10k candidates) makes it exit with 1.
#
# usage: bench/families.sh [--build-dir DIR] [families_bench options]
#   --build-dir DIR  default: $QUARNEL_BENCH_BUILD, or build/bench in the repository
#   --small          sizes 1k and 10k with a budget of 2 s a size: seconds
#   --help           all options of families_bench
# The full table takes minutes on an index with cliffs: each size stops at its budget.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${QUARNEL_BENCH_BUILD:-$repo/build/bench}
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift ;;
    *) args+=("$1") ;;
  esac
  shift
done

# What the build needs, installed when missing (the bench preset also finds Google Benchmark).
"$repo/tools/deps.sh" libbenchmark-dev >&2
echo "-- building families_bench in $build_dir" >&2
source "$repo/tools/jobs.sh"
cmake -S "$repo" --preset bench -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" --target families_bench >/dev/null
echo "commit $(git -C "$repo" rev-parse --short HEAD)$(git -C "$repo" diff --quiet HEAD -- scan 2>/dev/null || echo ' (engine changed since)'), $(nproc) cores"
exec "$build_dir/bench/families_bench" "${args[@]}"
