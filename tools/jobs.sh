# Sourced by every script that builds or runs tests: the one job count they all use, for
# `cmake --build --parallel` and `ctest --parallel` alike. JOBS sets it; by default every core.
# shellcheck shell=bash
jobs=${JOBS:-$(nproc)}
