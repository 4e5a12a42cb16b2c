#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a bounded time
# (FUZZ_SECONDS, default 30) on a copy of its seed corpus. A finding fails the run. Arguments
# go to CMake (the test command passes -DBRIMWELL_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
dir=build-fuzz
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DBRIMWELL_TESTS=OFF -DBRIMWELL_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" "$@" >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//' || true)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$dir" -j"$(nproc)" --target $targets
status=0
passed=0
failed=0
for t in $targets; do
    name=${t#fuzz_}
    work=$(mktemp -d)
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
    if "$dir/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$dir/$t-" "$work" >"$dir/$t.log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$t.log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz $t: $runs executions, no finding"
        passed=$((passed + 1))
    else
        echo "fuzz $t: FINDING (see $dir/$t.log)"
        tail -40 "$dir/$t.log"
        failed=$((failed + 1))
        status=1
    fi
    rm -rf "$work"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
