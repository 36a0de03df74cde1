#!/usr/bin/env bash
# Builds everything and runs every test: once with the normal build, then
# again under AddressSanitizer and UndefinedBehaviorSanitizer with clang,
# which also builds the fuzz targets and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
brevanto_install_packages "${BREVANTO_TEST_PACKAGES[@]}"

export LC_ALL=C QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The benchmarks are not built here: they are run by hand, from a build
# configured with -DBREVANTO_BENCH=ON (bench/README.md).
# Line tables only (-g1): failures and profiles still name every file and
# line, and the compiler writes far less than full debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DBUILD_TESTING=ON -DBREVANTO_BENCH=OFF
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# -O1 with line tables only, for the time of build and run together: the
# real-scale tests run far quicker than at -O0, line tables cost the
# compiler less than full debug information, and the sanitizers still name
# every file and line; assertions stay on.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DBREVANTO_SANITIZE=ON -DBREVANTO_FUZZ=ON -DBREVANTO_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs")
