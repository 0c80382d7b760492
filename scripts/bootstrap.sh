#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing. Elsewhere it
# lists them and leaves it to CMake to say what it cannot find.
set -euo pipefail
pkgs=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libqscintilla2-qt6-dev qt6-svg-dev
      libgtest-dev libgmock-dev libbenchmark-dev dbus dbus-x11 libdbus-1-dev shared-mime-info desktop-file-utils
      appstream libglib2.0-bin xauth libxcb1-dev clang clang-format libclang-rt-14-dev libfuzzer-14-dev)
pkgs+=(libtidy-dev)  # Check HTML parses with HTML Tidy
pkgs+=(libpcre2-dev)  # Replace's regular expressions
pkgs+=(sed)  # the Replace All benchmark's baseline
pkgs+=(tidy)  # the tidy program: the baseline the Check HTML benchmark measures against
pkgs+=(librsvg2-bin)  # the icons' pixel sizes, drawn from their SVGs
pkgs+=(dpkg-dev lintian)  # make package: Debian's build flags; the package's check
pkgs+=(python3)  # the bootstrap's own test holds a lock as apt does
pkgs+=(man-db)  # the installation's test reads the manuals as a user does
pkgs+=(acl attr)  # the save tests give files access lists and attributes with setfacl and setfattr
pkgs+=(libssh-dev libssl-dev libsecret-1-dev)  # Publish: SFTP, SHA-256, a password kept in the keyring
pkgs+=(openssh-server openssh-client rsync)  # the publish tests' own sshd; scp and rsync: the benchmark's baselines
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

# Another package manager (unattended upgrades, a software centre) may hold apt's locks for
# minutes. apt itself waits only for dpkg's lock, and only when asked, and fails at once on the
# package lists' and the downloads' locks: so wait here for all of them, saying who holds them.
lock_wait=${TESSARY_APT_LOCK_TIMEOUT:-1200}
read -r -a locks <<<"${TESSARY_APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"
deadline=$((SECONDS + lock_wait))
announced=""

# The process holding a lock file, as /proc/locks names it by device and inode; nothing when free.
lock_holder() {
  local id dev inode
  id=$(stat -c '%D %i' "$1" 2>/dev/null) || return 0
  read -r dev inode <<<"$id"
  dev=$((16#$dev))
  id=$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$inode")
  # Waiters are listed after "->"; only holders count.
  awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks 2>/dev/null || true
}
held_lock() {
  local lock pid
  for lock in "${locks[@]}"; do
    pid=$(lock_holder "$lock")
    if [ -n "$pid" ]; then
      echo "$lock $pid"
      return 0
    fi
  done
  return 1
}
wait_for_locks() {
  local held lock pid name
  while held=$(held_lock); do
    read -r lock pid <<<"$held"
    if ((SECONDS >= deadline)); then
      echo "bootstrap: $lock is still held after ${lock_wait} s; run this again when the other package manager has finished (TESSARY_APT_LOCK_TIMEOUT sets the wait)." >&2
      exit 1
    fi
    if [ "$announced" != "$held" ]; then
      name=$(cat "/proc/$pid/comm" 2>/dev/null || echo "another program")
      echo "bootstrap: waiting for another package manager: $lock is held by process $pid ($name); waiting up to $((deadline - SECONDS)) s more"
      announced=$held
    fi
    sleep 1
  done
}
# apt-get once no lock is held; again when it lost a race for one, else its own failure.
apt_get() {
  while :; do
    wait_for_locks
    if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get \
      -o DPkg::Lock::Timeout="$((deadline > SECONDS ? deadline - SECONDS : 1))" "$@"; then
      return 0
    fi
    held_lock >/dev/null || return 1
  done
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
# openssh-server is there for the sshd the publish tests start on their own: installing the
# package also starts and enables the system's sshd, which nothing here uses, so the system's is
# stopped and disabled again when this run installed it.
if printf '%s\n' "${missing[@]}" | grep -qx openssh-server &&
  dpkg-query -W -f='${Status}' openssh-server 2>/dev/null | grep -q 'install ok installed'; then
  if [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
  else
    $SUDO update-rc.d ssh disable >/dev/null 2>&1 || true
    $SUDO invoke-rc.d ssh stop >/dev/null 2>&1 || true
  fi
  echo "bootstrap: installed openssh-server for the tests; the system's sshd is left stopped and disabled"
fi
