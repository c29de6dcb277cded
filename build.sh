#!/usr/bin/env bash
# Sets up, builds and runs TALVO or its tests on Debian 12.
#   ./build.sh run               build and start the program
#   ./build.sh test              build and run every test
#   ./build.sh test --sanitize   the same with AddressSanitizer and UBSan
#   ./build.sh bench [options]   build and run the benchmarks (options go to
#                                the greenhouse benchmark, e.g. --benchmark_filter=compare)
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ pkg-config make qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6-dev
          libgif-dev libsodium-dev fonts-liberation2 fonts-dejavu-core fonts-comic-neue
          qt6-translations-l10n)
# Only the benchmarks need these.
bench_packages=(libbenchmark-dev libfuzzylite-dev)

install_missing() { # <packages...>
  local missing=() p
  for p in "$@"; do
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
install_missing "${packages[@]}"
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
  bench)
    install_missing "${bench_packages[@]}"
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVO_BENCH=ON -DTALVO_BUILD_TESTS=OFF >/dev/null
    cmake --build build-bench -j "$(nproc)" --target talvo_bench_greenhouse talvo_bench_traffic
    build-bench/bench/talvo_bench_greenhouse "${@:2}"
    build-bench/bench/talvo_bench_traffic --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
    ;;
  *)
    echo "usage: $0 run | test [--sanitize] | bench [benchmark options]" >&2
    exit 2
    ;;
esac
