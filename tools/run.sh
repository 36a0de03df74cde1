#!/usr/bin/env bash
# Builds the program and starts it. On the first start the data files are
# made from the small sample of real records kept in data/sample, so that
# there is something to search at once; import the full official files from
# the window's menu (or with brevanto-cli import) to look up every code.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
brevanto_install_packages

# Only the two programs (and their data): tests, benchmarks, sanitizers and
# fuzzing are the test command's.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DBREVANTO_BENCH=OFF
cmake --build build -j "$(nproc)"

bin=build/app
if [ ! -e "$bin/KadrelA.txt" ] && [ ! -e "$bin/KadrelO.txt" ]; then
  build/cli/brevanto-cli import --data "$bin" --area data/sample/KEN_ALL.CSV --org data/sample/JIGYOSYO.CSV
fi
exec "$bin/brevanto" "$@"
