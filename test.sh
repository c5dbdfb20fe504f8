#!/usr/bin/env bash
# Builds everything with the tests and runs them; the editor's tests need an
# X server, so they run under Xvfb. The build is the Release build that
# ./build.sh installs, so the module tested is the one users get; later cmake
# arguments win. Usage: ./test.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --tests
dir="${1:-build-tests}"
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$dir" -j"$(nproc)"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
