#!/usr/bin/env bash
# A copy run from its build folder and an installed package, as the desktop (GLib's gio) chooses
# between them: the build copy's registration is hidden from the menus and never a default, and a
# ".tsp" opens in the build copy only while no package is installed. gio starts the real programs;
# the test reads which one it started and with what arguments, then ends it.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
started=
trap '[ -z "$started" ] || kill -9 "$started" 2>/dev/null || true; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The build copy: the program folder as the build makes it, with its path files answered.
cp -a "$build/bin" "$tmp/bin"
for f in datfile.dat datfile2.dat datfile3.dat datfile4.dat; do printf '/bin/true\r\n' > "$tmp/bin/$f"; done
mkdir -p "$tmp/home" "$tmp/data/applications" "$tmp/config" "$tmp/system" "$tmp/run" "$tmp/cwd"
chmod 700 "$tmp/run"
system_dirs="$tmp/system"
desktop() {
  (cd "$tmp/cwd" && env -i PATH="$tmp/usr/bin:$PATH" HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" \
     XDG_CONFIG_HOME="$tmp/config" XDG_CONFIG_DIRS="$tmp/xdg" XDG_DATA_DIRS="$system_dirs" \
     XDG_STATE_HOME="$tmp/state" XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run" \
     QT_QPA_PLATFORM=offscreen "$@")
}

# The pid of the running program whose executable is $1, waiting for it to start.
running() {
  local p
  for _ in $(seq 1 200); do
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/exe" 2>/dev/null)" = "$1" ] && { echo "${p#/proc/}"; return 0; }
    done
    sleep 0.05
  done
  return 1
}
stop() { kill "$started" 2>/dev/null || true; for _ in $(seq 1 100); do kill -0 "$started" 2>/dev/null || break; sleep 0.05; done; kill -9 "$started" 2>/dev/null || true; started=; }
arguments() { tr '\0' '\n' < "/proc/$1/cmdline" | tail -n +2 | paste -sd ' '; }

# What earlier builds registered: a menu entry claiming the project type, the user's default.
printf '[Desktop Entry]\nType=Application\nName=Tessary\nComment=HTML source editor\nExec=/gone/build/bin/tessary32 /p %%f\nMimeType=application/x-tessaryproject;\nTerminal=false\nCategories=Development;WebDevelopment;\n' \
  > "$tmp/data/applications/tessary32.desktop"
printf '[Added Associations]\napplication/x-tessaryproject=tessary32.desktop;\n\n[Default Applications]\napplication/x-tessaryproject=tessary32.desktop;\n' \
  > "$tmp/config/mimeapps.list"

# The build copy starts once and registers itself.
desktop "$tmp/bin/tessary32" >"$tmp/build.log" 2>&1 &
started=$(running "$tmp/bin/tessary32") || fail "the build copy did not start"
entry="$tmp/data/applications/tessary32-build.desktop"
# The user's list is cleaned last, after the menu database is built: wait for all three.
for _ in $(seq 1 200); do
  [ -e "$tmp/data/applications/mimeinfo.cache" ] && [ -e "$entry" ] &&
    ! grep -q tessary "$tmp/config/mimeapps.list" && break
  sleep 0.05
done
stop
[ -e "$entry" ] || { cat "$tmp/build.log" >&2; fail "the build copy registered nothing"; }
grep -qx "NoDisplay=true" "$entry" || fail "the build copy's entry shows in the menus: $(cat "$entry")"
grep -qx "Exec=$tmp/bin/tessary32 /p %f" "$entry" || fail "the build copy's Exec: $(cat "$entry")"
[ -z "$(desktop-file-validate "$entry" 2>&1)" ] || fail "desktop-file-validate: $(desktop-file-validate "$entry" 2>&1)"
[ ! -e "$tmp/data/applications/tessary32.desktop" ] || fail "the earlier build's entry is still there"
! grep -q tessary "$tmp/config/mimeapps.list" || fail "mimeapps.list still names a build: $(cat "$tmp/config/mimeapps.list")"

printf 'index.htm\r\n' > "$tmp/site.tsp"
open_project() {
  desktop gio open "$tmp/site.tsp" >"$tmp/gio.log" 2>&1 || { cat "$tmp/gio.log" >&2; fail "gio open"; }
  started=$(running "$1") || { cat "$tmp/gio.log" >&2; fail "gio open started no $1"; }
  [ "$(arguments "$started")" = "/p $tmp/site.tsp" ] || fail "$1 started with: $(arguments "$started")"
  stop
}
# No package: the project opens in the build copy.
open_project "$tmp/bin/tessary32"

# The package is installed afterwards (its triggers build the system databases): the project
# opens in the installed program, without the build copy having run again.
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
system_dirs="$tmp/usr/share"
desktop update-mime-database "$tmp/usr/share/mime"
desktop update-desktop-database "$tmp/usr/share/applications"
for f in datfile.dat datfile2.dat datfile3.dat datfile4.dat; do
  mkdir -p "$tmp/config/32tesv2" && printf '/bin/true\r\n' > "$tmp/config/32tesv2/$f"
done
choice=$(desktop gio mime application/x-tessaryproject)
grep -q "^Default application for .*: org.tessary.Tessary.Project.desktop$" <<<"$choice" || fail "gio's default: $choice"
open_project "$tmp/usr/bin/tessary32"

# The build copy starting again beside the package changes nothing of that. (Without its
# database the build copy builds it again: that is the sign its registration is done.)
rm "$tmp/data/applications/mimeinfo.cache"
desktop "$tmp/bin/tessary32" >"$tmp/build.log" 2>&1 &
started=$(running "$tmp/bin/tessary32") || fail "the build copy did not start again"
for _ in $(seq 1 200); do [ -e "$tmp/data/applications/mimeinfo.cache" ] && break; sleep 0.05; done
stop
[ -e "$tmp/data/applications/mimeinfo.cache" ] || fail "the build copy did not register again"
open_project "$tmp/usr/bin/tessary32"
echo "desktop registration: ok"
