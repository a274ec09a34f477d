#!/usr/bin/env bash
# The user guide's pictures are in the repository: docs/images holds exactly the pictures the guide shows, so a
# guide edited without `./dev docs` (a missing picture) or a picture the guide no longer shows fails here.
#
#   tests/tooling/user_guide_test.sh <repository root>
set -euo pipefail
root=$1
named=$("$root/tools/user-guide-images" "$root/docs/user-guide.md")
present=$(find "$root/docs/images" -maxdepth 1 -name '*.png' -printf '%f\n' | sort)
if [ "$named" != "$present" ]; then
    echo "FAIL: docs/images differs from the pictures docs/user-guide.md shows (< shown, > in docs/images):" >&2
    diff <(printf '%s\n' "$named") <(printf '%s\n' "$present") >&2 || true
    echo "Run ./dev docs to take the pictures again." >&2
    exit 1
fi
[ -n "$named" ] || { echo "FAIL: the user guide shows no pictures" >&2; exit 1; }
echo "docs/images holds the $(wc -l <<<"$named") pictures of the user guide"
