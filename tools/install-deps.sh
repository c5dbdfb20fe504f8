#!/usr/bin/env bash
# Installs the Debian packages that the build (and, with --tests, the tests)
# need. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(cmake g++ make pkg-config juce-modules-source-data libpng-dev libdeflate-dev zlib1g-dev
          libfreetype-dev libfontconfig-dev libx11-dev libxkbcommon-dev fonts-wine fonts-dejavu-core)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst-dev libxfixes-dev valgrind ardour zenity locales)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
