#!/usr/bin/env bash
# `./dev deps` against stand-in dpkg-query, apt-get, id and sudo: the machine's real package state is never read or
# changed. The stand-ins come first on a PATH that holds nothing else but the few plain tools the script needs, so a
# call to any other program fails the test.
#
#   tests/tooling/dev_deps_test.sh <path-to-dev>
set -uo pipefail

DEV=${1:?usage: dev_deps_test.sh <path-to-dev>}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0

# Plain tools, linked from the machine.
mkdir -p "$WORK/tools"
for tool in bash env dirname awk grep tail cat mktemp rm tee; do
    ln -s "$(command -v "$tool")" "$WORK/tools/$tool"
done

# Stand-ins. STATE holds: installed ("name status" lines), uid, apt-fails (present: apt-get install fails), and
# the logs they write: queried (names asked of dpkg-query), apt.log (one line per apt-get call).
mkdir -p "$WORK/stubs" "$WORK/sudo"
cat >"$WORK/stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
# Like dpkg-query -W -f='${Package} ${db:Status-Status}\n' NAME...: exits 1 when any name is unknown.
status=0
for name in "$@"; do
    case $name in -*) continue ;; esac
    printf '%s\n' "$name" >>"$STATE/queried"
    line=$(grep -m1 "^$name " "$STATE/installed" 2>/dev/null)
    if [ -n "$line" ]; then
        printf '%s\n' "$line"
    else
        echo "dpkg-query: no packages found matching $name" >&2
        status=1
    fi
done
exit $status
STUB
cat >"$WORK/stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
printf '%s\n' "${SUDO_MARK:-}$*" >>"$STATE/apt.log"
if [ "$1" = install ] && [ -e "$STATE/apt-fails" ]; then
    echo "Reading package lists..."
    echo "E: Unable to locate package libqt6-imaginary-dev"
    exit 100
fi
echo "apt-get $1: done"
STUB
cat >"$WORK/stubs/id" <<'STUB'
#!/usr/bin/env bash
[ "$1" = -u ] && cat "$STATE/uid"
STUB
cat >"$WORK/sudo/sudo" <<'STUB'
#!/usr/bin/env bash
SUDO_MARK="sudo " exec "$@"
STUB
chmod +x "$WORK/stubs/"* "$WORK/sudo/sudo"

# Runs `dev deps` in a fresh STATE; $1: uid, $2: extra PATH entry (or ""), then "name status" lines installed.
run_deps() {
    local uid=$1 extra=$2
    shift 2
    export STATE="$WORK/state"
    rm -rf "$STATE"
    mkdir -p "$STATE"
    : >"$STATE/installed"
    printf '%s\n' "$uid" >"$STATE/uid"
    local line
    for line in "$@"; do
        printf '%s\n' "$line" >>"$STATE/installed"
    done
    [ -n "${APT_FAILS:-}" ] && : >"$STATE/apt-fails"
    PATH="$WORK/stubs${extra:+:$extra}:$WORK/tools" "$WORK/tools/bash" "$DEV" deps >"$WORK/stdout" 2>"$WORK/stderr"
    STATUS=$?
}

fail() {
    echo "not ok - $CASE: $*"
    echo "  exit status: $STATUS"
    sed 's/^/  stdout: /' "$WORK/stdout"
    sed 's/^/  stderr: /' "$WORK/stderr"
    [ -f "$STATE/apt.log" ] && sed 's/^/  apt-get: /' "$STATE/apt.log"
    FAILURES=$((FAILURES + 1))
}

begin() {
    CASE=$1
    FAILURES_BEFORE=$FAILURES
}

passed() {
    [ $FAILURES -eq $FAILURES_BEFORE ] && echo "ok - $CASE: $1"
}

expect_apt_calls() {
    local expected
    expected=$(printf '%s\n' "$@")
    [ "$(cat "$STATE/apt.log" 2>/dev/null)" = "$expected" ] || fail "apt-get calls differ; expected:
$expected"
}

begin "nothing installed"
run_deps 0 ""
mapfile -t ALL <"$STATE/queried"
[ ${#ALL[@]} -gt 10 ] || fail "dpkg-query was asked about only ${#ALL[@]} packages"
[ $STATUS -eq 0 ] || fail "dev deps failed"
expect_apt_calls "update -q" "install -y -q --no-install-recommends ${ALL[*]}"
passed "one update, one install of all ${#ALL[@]} packages"

begin "some installed"
installed=() missing=()
for i in "${!ALL[@]}"; do
    if [ $((i % 2)) -eq 0 ]; then
        installed+=("${ALL[$i]} installed")
    elif [ $((i % 4)) -eq 1 ]; then
        # Removed but its configuration kept: dpkg knows it, it is not installed.
        installed+=("${ALL[$i]} config-files")
        missing+=("${ALL[$i]}")
    else
        missing+=("${ALL[$i]}")
    fi
done
run_deps 0 "" "${installed[@]}"
[ $STATUS -eq 0 ] || fail "dev deps failed"
expect_apt_calls "update -q" "install -y -q --no-install-recommends ${missing[*]}"
passed "only the ${#missing[@]} missing ones"

begin "all installed"
all_installed=()
for name in "${ALL[@]}"; do
    all_installed+=("$name installed")
done
run_deps 0 "" "${all_installed[@]}"
[ $STATUS -eq 0 ] || fail "dev deps failed"
[ ! -e "$STATE/apt.log" ] || fail "apt-get was called"
[ ! -s "$WORK/stdout" ] && [ ! -s "$WORK/stderr" ] || fail "it printed something"
passed "silent, no apt-get"

begin "apt-get install fails"
APT_FAILS=1 run_deps 0 ""
[ $STATUS -ne 0 ] || fail "dev deps reported success"
grep -q "apt-get install failed" "$WORK/stderr" || fail "no message naming the failed step"
grep -q "Unable to locate package libqt6-imaginary-dev" "$WORK/stderr" || fail "apt-get's last output is not shown"
grep -q "run ./dev deps again" "$WORK/stderr" || fail "no advice on what to do"
passed "non-zero exit, apt-get's output and what to do"

begin "not root, no sudo"
run_deps 1000 ""
[ $STATUS -ne 0 ] || fail "dev deps reported success"
[ ! -e "$STATE/apt.log" ] || fail "apt-get was called"
grep -q "not root" "$WORK/stderr" && grep -q "sudo is not installed" "$WORK/stderr" || fail "no message about root"
grep -q -- "${ALL[0]}" "$WORK/stderr" || fail "the missing packages are not named"
passed "refused with the packages to install"

begin "not root, with sudo"
run_deps 1000 "$WORK/sudo"
[ $STATUS -eq 0 ] || fail "dev deps failed"
expect_apt_calls "sudo update -q" "sudo install -y -q --no-install-recommends ${ALL[*]}"
passed "apt-get through sudo"

[ $FAILURES -eq 0 ]
