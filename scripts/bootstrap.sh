#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing. Elsewhere it
# lists them and leaves it to CMake to say what it cannot find.
set -euo pipefail
pkgs=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libqscintilla2-qt6-dev qt6-svg-dev
      libgtest-dev libgmock-dev libbenchmark-dev dbus dbus-x11 libdbus-1-dev shared-mime-info desktop-file-utils
      appstream libglib2.0-bin xauth libxcb1-dev clang clang-format libclang-rt-14-dev libfuzzer-14-dev)
pkgs+=(libtidy-dev)  # Check HTML parses with HTML Tidy
pkgs+=(tidy)  # the tidy program: the baseline the Check HTML benchmark measures against
pkgs+=(acl attr)  # the save tests give files access lists and attributes with setfacl and setfattr
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "bootstrap: not a Debian-like system; these are the Debian names of what the build needs:" >&2
  echo "  ${pkgs[*]}" >&2
  exit 0
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing Debian packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
