#!/usr/bin/env bash
# Sets up, builds and runs TALVO or its tests on Debian 12.
#   ./build.sh run               build and start the program
#   ./build.sh build             build the program alone, without the tests, in
#                                build-program (the program in build-program/bin)
#   ./build.sh test              build and run every test
#   ./build.sh test --sanitize   the same with AddressSanitizer and UBSan
#   ./build.sh fuzz [seconds]    build the fuzz targets (clang, libFuzzer) and run
#                                each for that long (20 s by default)
#   ./build.sh bench [options]   build and run the benchmarks (options go to
#                                the greenhouse benchmark, e.g. --benchmark_filter=compare)
#   ./build.sh style [--fix]     check the sources with clang-format and clang-tidy
#                                (builds build, configures build-bench and
#                                build-fuzz); --fix reformats them
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ pkg-config make qt6-base-dev qt6-base-dev-tools qt6-svg-dev
          libgif-dev libsodium-dev fonts-liberation2 fonts-dejavu-core fonts-comic-neue
          qt6-translations-l10n
          # The network share test: an SSH server and sshfs mounts on 127.0.0.1.
          sshfs openssh-server
          # Seats whose clock is set off, for the lock tests.
          faketime)
# Only the benchmarks need these.
bench_packages=(libbenchmark-dev libfuzzylite-dev)
# Only the style check needs these.
style_packages=(clang-format-14 clang-tidy-14)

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

# The benchmark and fuzz builds are configured in one place: the style check
# reads their compile commands, and bench and fuzz build them.
configure_bench() {
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVO_BENCH=ON -DTALVO_BUILD_TESTS=OFF >/dev/null
}
configure_fuzz() {
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTALVO_FUZZ=ON >/dev/null
}

# Builds the fuzz targets in build-fuzz, writes their seeds and runs each for
# <seconds>, two at a time (tests/fuzz/run_fuzzer.sh); fails when any of them
# finds a crash, a broken invariant, a hang or an input that needs more than
# ten seconds of CPU. An input that outlasts ten seconds only because the
# machine is busy is run again alone and does not fail. Findings are kept in
# build-fuzz/findings.
fuzz() { # <seconds per target>
  local secs=$1 root
  root="$(pwd)/build-fuzz"
  configure_fuzz
  cmake --build build-fuzz -j "$(nproc)" --target fuzz_all
  rm -rf "$root/corpus" "$root/findings"
  mkdir -p "$root/findings"
  # Seeds from the project's writers, and from the staged data tree when a
  # normal build has made one. Leaks fail the seed writer and every target
  # alike; what Qt's libraries keep to the end of the process by design is
  # suppressed in tests/fuzz/lsan.supp.
  local tree=()
  [ -d build/bin/usuarios ] && tree=("$(pwd)/build/bin")
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$(pwd)/tests/fuzz/lsan.supp:print_suppressions=0" \
    "$root/fuzz/fuzz_seeds" "$root/corpus" "${tree[@]}"
  export FUZZ_ROOT=$root FUZZ_SECS=$secs FUZZ_KEPT=$PWD/tests/fuzz/corpus
  # Inputs that once failed are kept in tests/fuzz/corpus/<target> and replayed as seeds.
  xargs -P 2 -I{} tests/fuzz/run_fuzzer.sh {} <"$root/fuzz/targets.txt"
}

mode=${1:-}
[ "$mode" = fuzz ] && packages+=(clang libclang-rt-14-dev)
install_missing "${packages[@]}"
case "$mode" in
  run)
    build build
    exec build/bin/talvo
    ;;
  build)
    # A folder of its own: the tests' build keeps its tests.
    build build-program -DTALVO_BUILD_TESTS=OFF
    echo "The program and its data are in build-program/bin."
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
  fuzz)
    fuzz "${2:-20}"
    ;;
  bench)
    install_missing "${bench_packages[@]}"
    configure_bench
    cmake --build build-bench -j "$(nproc)" --target talvo_bench_greenhouse talvo_bench_traffic talvo_bench_gif \
      talvo_bench_startup talvo_bench_record talvo_bench_share
    build-bench/bench/talvo_bench_greenhouse "${@:2}"
    build-bench/bench/talvo_bench_traffic --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
    build-bench/bench/talvo_bench_gif
    # Start-up, pages, printing, the traffic window and memory; offscreen
    # unless a platform is named (QT_QPA_PLATFORM=xcb with a display).
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build-bench/bench/talvo_bench_startup
    # A mark's save on a lab's sshfs share with the change record and
    # without it (as root; it says why it skips otherwise).
    build-bench/bench/talvo_bench_record
    # The requests each change of a student costs on the share, and classes
    # of 10, 30 and 60 seats storing a mark at once through a relay that
    # delays each byte 0.5 ms each way (as root; it says why it skips
    # otherwise).
    build-bench/bench/talvo_bench_share
    ;;
  style)
    install_missing "${style_packages[@]}"
    if [ "${2:-}" = "--fix" ]; then
      tools/check_style.sh --fix
    else
      # clang-tidy reads the compile commands and moc's files of the normal
      # build, and the compile commands of the benchmarks and fuzz targets,
      # which only those builds compile. Their sources include no moc output,
      # so configuring them is enough; the folders and options are the ones
      # bench and fuzz use, so those reuse this configuration.
      install_missing "${bench_packages[@]}" clang libclang-rt-14-dev
      build build
      configure_bench
      configure_fuzz
      tools/check_style.sh build build-bench build-fuzz
    fi
    ;;
  *)
    echo "usage: $0 run | build | test [--sanitize] | fuzz [seconds] | bench [benchmark options] | style [--fix]" >&2
    exit 2
    ;;
esac
