#!/usr/bin/env bash
# Builds the program and starts it. The build puts the data files of the
# whole country (made from the postal service's archives in data/postal)
# beside the program when it has none; import newer archives from the
# window's menu (or with brevanto-cli import) to refresh them.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
brevanto_install_packages

# Only the two programs (and their data): tests, benchmarks, sanitizers and
# fuzzing are the test command's. The same flags as the test command's build
# (line tables only), so that the compiler writes a fraction of full debug
# information and either command reuses what the other compiled in build/.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DBUILD_TESTING=OFF -DBREVANTO_BENCH=OFF
cmake --build build -j "$(nproc)" --target brevanto_data

exec build/app/brevanto "$@"
