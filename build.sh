#!/usr/bin/env bash
# Builds the plug-in and installs its bundle into ~/.vst3, where Linux hosts look.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCVM_BUILD_TESTS=OFF -DCVM_BUILD_BENCHMARKS=OFF \
      -DCVM_VST3_INSTALL_DIR="$HOME/.vst3"
cmake --build build -j"$(nproc)"
bundle=build/CV-Murrel.vst3
if [[ ! -f "$bundle/Contents/x86_64-linux/CV-Murrel.so" ]]; then
  echo "build.sh: the build made no bundle ($bundle/Contents/x86_64-linux/CV-Murrel.so is missing); nothing installed" >&2
  exit 1
fi
# A bundle installed before may hold files that this one no longer has.
rm -rf "$HOME/.vst3/CV-Murrel.vst3"
cmake --install build
echo "Installed $HOME/.vst3/CV-Murrel.vst3"
