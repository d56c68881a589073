#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree, unpacks it into a temporary root and runs the
# unpacked programs against the system's libraries; checks what the package holds, that its
# dependencies came from the binaries with no build or test package among them, and that
# lintian finds no error in it.
#   unpacked_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvo-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack"
fi
deb="$work/out/zarvo_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/zarvo usr/bin/zarvo-sim usr/bin/zarvo-dat usr/bin/zarvoctl usr/share/applications/zarvo.desktop \
  usr/share/icons/hicolor/scalable/apps/zarvo.svg usr/share/icons/hicolor/48x48/apps/zarvo.png \
  usr/share/man/man1/zarvo.1.gz usr/share/man/man1/zarvo-sim.1.gz \
  usr/share/man/man1/zarvo-dat.1.gz usr/share/man/man1/zarvoctl.1.gz usr/share/doc/zarvo/copyright \
  usr/share/doc/zarvo/guide.ru.html usr/share/doc/zarvo/window-laptop-150.png; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done

# The guide's pictures are beside it.
for picture in $(grep -o 'src="[^"]*"' "$root/usr/share/doc/zarvo/guide.ru.html" | sed 's/src="//; s/"$//'); do
  [ -f "$root/usr/share/doc/zarvo/$picture" ] || fail "the guide's picture $picture is not installed"
done

# No display: the answers come before any window exists.
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$@"; }
[ "$(run "$root/usr/bin/zarvo" --version)" = "ZARVO $version" ] || fail "zarvo --version"
run "$root/usr/bin/zarvo-sim" --help | grep -q '^Использование: zarvo-sim' || fail "zarvo-sim --help"
[ "$(run "$root/usr/bin/zarvo-sim" --version)" = "zarvo-sim $version" ] || fail "zarvo-sim --version"
[ "$(run "$root/usr/bin/zarvo-dat" --version)" = "zarvo-dat $version" ] || fail "zarvo-dat --version"
[ "$(run "$root/usr/bin/zarvoctl" --version)" = "zarvoctl $version" ] || fail "zarvoctl --version"
run "$root/usr/bin/zarvoctl" --help | grep -q '^Использование: zarvoctl' || fail "zarvoctl --help"
# The window without a display says so in Russian, not in Qt's words.
nodisplay=$(run env -u QT_QPA_PLATFORM "$root/usr/bin/zarvo" 2>&1) && fail "zarvo without a display ran"
grep -q 'графический сеанс' <<<"$nodisplay" || fail "zarvo without a display: $nodisplay"

# The menu entry's command is the unpacked program, and the window starts from it (offscreen
# here); it is still running when it is stopped.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/zarvo.desktop")
[ "$exec_line" = zarvo ] || fail "the menu entry runs '$exec_line'"
status=0
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/$exec_line" >"$work/window.log" 2>&1 || status=$?
[ "$status" = 124 ] || { cat "$work/window.log" >&2; fail "the window ended with $status"; }

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6serialport6 libmodbus5 fonts-liberation qt6-translations-l10n; do
  [[ ",$depends," =~ [,\ ]$package[\ ,\(] ]] || fail "Depends lacks $package: $depends"
done
if grep -Eq -- '-dev\b|gtest|gmock|benchmark|mbpoll|socat' <<<"$depends"; then
  fail "Depends names a build or test package: $depends"
fi

# lintian ends with 1 when it reports an error, and with 2 when it cannot check.
if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian"
fi
echo "package: $(basename "$deb") unpacks and runs; Depends: $depends"
