#!/usr/bin/env bash
# Sets up, builds and runs TALVO or its tests on Debian 12.
#   ./build.sh run               build and start the program
#   ./build.sh test              build and run every test
#   ./build.sh test --sanitize   the same with AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ pkg-config make qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6-dev
          libgif-dev libsodium-dev fonts-liberation2 fonts-dejavu-core fonts-comic-neue
          qt6-translations-l10n)

install_missing() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() { # <build dir> <cmake options...>
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

mode=${1:-}
install_missing
case "$mode" in
  run)
    build build
    exec build/bin/talvo
    ;;
  test)
    if [ "${2:-}" = "--sanitize" ]; then
      build build-sanitize -DTALVO_SANITIZE=ON
      ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
    else
      build build
      ctest --test-dir build --output-on-failure -j "$(nproc)"
    fi
    ;;
  *)
    echo "usage: $0 run | test [--sanitize]" >&2
    exit 2
    ;;
esac
