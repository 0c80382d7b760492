#!/usr/bin/env bash
# The Debian package as lintian sees it, and what a packager checks by hand: lintian reports
# nothing but the tags no package built here can avoid, and the package holds what it needs
# under the paths it is installed to.
set -euo pipefail
deb=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package: $deb"

# Tags that follow only from building the package here rather than in Debian's archive, by name.
# With bookworm's lintian (2.116) there are none: the maintainer address, the native version and
# the changelog's distribution all pass. Every other tag fails, informational and pedantic ones
# included; what the package does on purpose is in its overrides file (data/lintian-overrides),
# each with its reason.
unavoidable=()
lintian --fail-on none --display-info --pedantic "$deb" >"$tmp/tags" 2>"$tmp/lintian.err" \
  || { cat "$tmp/lintian.err" >&2; fail "lintian did not run"; }
unexpected=$(grep -E '^[EWIPX]: ' "$tmp/tags" | awk '{print $3}' | sort -u |
             grep -vxF -f <(printf '%s\n' "${unavoidable[@]}" "") || true)
[ -z "$unexpected" ] || { cat "$tmp/tags" >&2; fail "lintian: $(echo $unexpected)"; }

dpkg-deb -x "$deb" "$tmp/root"
[ "$(sed -n 's/^Exec=//p' "$tmp/root/usr/share/dbus-1/services/QUORLIB.Quorlin32.service")" = /usr/bin/quorlin32 ] \
  || fail "the service file names $(cat "$tmp/root/usr/share/dbus-1/services/QUORLIB.Quorlin32.service")"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == "dbus-user-session | dbus-session-bus, "* ]] || fail "Depends: $depends"
echo "package: ok"
