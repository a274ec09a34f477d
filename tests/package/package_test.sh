#!/usr/bin/env bash
# Builds the Debian packages from a build tree, unpacks them into a temporary root and checks what a user's machine
# gets: the file lists, the desktop entry, the AppStream metainfo, the Depends of each package, and programs that
# start and answer --version.
#
#   tests/package/package_test.sh <build-tree> <version>
set -euo pipefail

build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

if ! (cd "$build" && cpack -G DEB -B "$work/packages") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the packages" >&2
    exit 1
fi
program_deb=$(find "$work/packages" -maxdepth 1 -name "lumora-prompt_${version}_*.deb")
server_deb=$(find "$work/packages" -maxdepth 1 -name "wordloom-server_${version}_*.deb")
[ -f "$program_deb" ] || { ls "$work/packages" >&2; echo "FAIL: no lumora-prompt package of $version" >&2; exit 1; }
[ -f "$server_deb" ] || { ls "$work/packages" >&2; echo "FAIL: no wordloom-server package of $version" >&2; exit 1; }

root=$work/root
dpkg-deb -x "$program_deb" "$root"
dpkg-deb -x "$server_deb" "$root"

# What each package holds; nothing else may come along (a test program, a header, a build path).
expected_program=(
    ./usr/bin/lumora-prompt
    ./usr/share/applications/lumora-prompt.desktop
    ./usr/share/metainfo/org.wordloom.LumoraPrompt.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/lumora-prompt.svg
    ./usr/share/icons/hicolor/symbolic/apps/lumora-prompt-symbolic.svg
    ./usr/share/man/man1/lumora-prompt.1.gz
    ./usr/share/doc/lumora-prompt/copyright
    ./usr/share/doc/lumora-prompt/changelog.gz
)
for size in 16 22 24 32 48 64 128 256 512; do
    expected_program+=("./usr/share/icons/hicolor/${size}x${size}/apps/lumora-prompt.png")
done
expected_server=(
    ./usr/bin/wordloom-server
    ./usr/lib/systemd/user/wordloom-server.service
    ./usr/share/man/man1/wordloom-server.1.gz
    ./usr/share/doc/wordloom-server/copyright
    ./usr/share/doc/wordloom-server/changelog.gz
)
check_files() {
    local deb=$1
    shift
    local listed
    listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
    diff <(printf '%s\n' "$@" | sort) <(printf '%s\n' "$listed") >"$work/files.diff" ||
        fail "$(basename "$deb") holds other files than expected (< expected, > found):"$'\n'"$(cat "$work/files.diff")"
    dpkg-deb -c "$deb" | awk '$2 != "root/root" { print }' | grep . &&
        fail "$(basename "$deb") has files not owned by root"
    return 0
}
check_files "$program_deb" "${expected_program[@]}"
check_files "$server_deb" "${expected_server[@]}"

desktop-file-validate "$root/usr/share/applications/lumora-prompt.desktop" || fail "the desktop entry is not valid"
grep -qx 'MimeType=x-scheme-handler/wordloom;' "$root/usr/share/applications/lumora-prompt.desktop" ||
    fail "the desktop entry does not handle wordloom:// links"
grep -qx 'Icon=lumora-prompt' "$root/usr/share/applications/lumora-prompt.desktop" ||
    fail "the desktop entry names no icon"
grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_plasma_window_management' \
    "$root/usr/share/applications/lumora-prompt.desktop" ||
    fail "the desktop entry does not ask KWin for keystrokes (fake-input) and the window list"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.wordloom.LumoraPrompt.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    fail "the AppStream metainfo is not valid: $(cat "$work/appstream.log")"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.wordloom.LumoraPrompt.metainfo.xml" ||
    fail "the metainfo does not name release $version"
for page in lumora-prompt wordloom-server; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^.TH ${page^^} 1" || fail "the manual page of $page is not one"
done

# The programs from the unpacked root start and say their version (no display needed for that).
answer=$(env -u DISPLAY "$root/usr/bin/lumora-prompt" --version 2>&1) || fail "lumora-prompt --version failed: $answer"
[ "$answer" = "Lumora Prompt $version" ] || fail "lumora-prompt --version said: $answer"
answer=$("$root/usr/bin/wordloom-server" --version 2>&1) || fail "wordloom-server --version failed: $answer"
[ "$answer" = "wordloom-server $version" ] || fail "wordloom-server --version said: $answer"
file "$root/usr/bin/lumora-prompt" | grep -q 'not stripped' && fail "lumora-prompt is not stripped"

# Depends: computed from the binaries plus the run-time packages; a server-only host does not pull Qt.
program_depends=$(dpkg-deb -f "$program_deb" Depends)
server_depends=$(dpkg-deb -f "$server_deb" Depends)
for needed in libqt6core6 libqt6quick6 libsecret-1-0 qml6-module-qtquick-controls qt6-qpa-plugins \
    gstreamer1.0-plugins-good fonts-material-design-icons-iconfont at-spi2-core; do
    [[ ", $program_depends," == *", $needed"[\ ,]* ]] || fail "lumora-prompt does not depend on $needed: $program_depends"
done
for needed in libsqlite3-0 libsodium23 pocketsphinx-en-us; do
    [[ ", $server_depends," == *", $needed"[\ ,]* ]] || fail "wordloom-server does not depend on $needed: $server_depends"
done
[[ $server_depends == *libqt6* ]] && fail "wordloom-server pulls in Qt: $server_depends"

[ $failures -eq 0 ] || exit 1
echo "The packages of $version hold what they should."
