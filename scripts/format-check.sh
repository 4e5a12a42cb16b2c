#!/usr/bin/env bash
# Checks that every tracked C++ file in src, tests, bench and fuzz is formatted as the
# repository's .clang-format says; prints the files that are not and fails if there are any.
# Files not yet committed count too (but not ignored ones). Fix them with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
bad=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue  # deleted but not yet committed
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "format check: ${#bad[@]} of ${#files[@]} files are not formatted (clang-format -i):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
echo "format check: ${#files[@]} files formatted"
