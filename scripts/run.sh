#!/usr/bin/env bash
# Installs what is missing, builds Kelvara and starts it. On the first run it also writes a
# demo volume of made-up media into "Kelvara Demo" in the home folder, unless something of
# that name is there already (see the README); it is not written again once deleted.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARA_BUILD_TESTS=OFF -DKELVARA_BUILD_BENCH=OFF
# Everything this configuration holds: the programs, the user's guide beside them, the icons.
cmake --build build

demo="${HOME:-}/Kelvara Demo"
offered=build/demo-offered
if [ -n "${HOME:-}" ] && [ ! -e "$offered" ]; then
    if [ -e "$demo" ] || build/cli/kelvara-cli make-demo "$demo"; then
        touch "$offered"
    else
        echo "No demo volume: kelvara-cli make-demo could not write $demo." >&2
    fi
fi

exec build/src/kelvara "$@"
