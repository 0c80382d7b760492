#!/usr/bin/env bash
# An installation into a temporary prefix, as a packager makes it: what lands where, the desktop
# files and the metainfo validate, and the installed programs answer --help and --version and run
# without writing into the prefix or registering anything per user.
set -euo pipefail
build=$1
src=$2
tmp=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
share="$prefix/share"
for f in bin/tessary32 bin/quorlin32 share/tessary/Tessary.hlp share/tessary/help/Tessary/index.html \
         share/dbus-1/services/QUORLIB.Quorlin32.service share/mime/packages/org.tessary.Tessary.xml \
         share/applications/org.tessary.Tessary.desktop share/applications/org.tessary.Tessary.Project.desktop \
         share/icons/hicolor/scalable/apps/org.tessary.Tessary.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-tessaryproject.svg \
         share/metainfo/org.tessary.Tessary.metainfo.xml share/man/man1/tessary32.1.gz share/man/man1/quorlin32.1.gz \
         share/doc/tessary/copyright share/doc/tessary/changelog.gz share/lintian/overrides/tessary; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
# Each icon at the theme's pixel sizes beside the SVG, as a PNG of that size.
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/org.tessary.Tessary mimetypes/application-x-tessaryproject; do
    png="$share/icons/hicolor/${size}x${size}/$icon.png"
    [ "$(od -An -c -j1 -N3 "$png" 2>/dev/null | tr -d ' ')" = PNG ] || fail "not a PNG: $png"
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    [ $(((w0 << 24) + (w1 << 16) + (w2 << 8) + w3)) -eq "$size" ] && [ $(((h0 << 24) + (h1 << 16) + (h2 << 8) + h3)) -eq "$size" ] \
      || fail "$png is not $size x $size"
  done
done

desktop-file-validate "$share"/applications/*.desktop || fail "desktop-file-validate"
[ -z "$(desktop-file-validate "$share"/applications/*.desktop 2>&1)" ] || fail "desktop-file-validate is not clean"
appstreamcli validate --no-net --strict "$share/metainfo/org.tessary.Tessary.metainfo.xml" >/dev/null \
  || fail "appstreamcli validate"
grep -qx "Exec=tessary32 %f" "$share/applications/org.tessary.Tessary.desktop" || fail "editor Exec"
grep -qx "Exec=tessary32 /p %f" "$share/applications/org.tessary.Tessary.Project.desktop" || fail "project Exec"
# The bus starts the server of the prefix installed to, wherever the build was configured for:
# another prefix, and a staged installation as a package makes it.
service=share/dbus-1/services/QUORLIB.Quorlin32.service
service_exec() { sed -n 's/^Exec=//p' "$1"; }
[ "$(service_exec "$prefix/$service")" = "$prefix/bin/quorlin32" ] || fail "service Exec: $(cat "$prefix/$service")"
cmake --install "$build" --prefix "$tmp/other prefix" >/dev/null
[ "$(service_exec "$tmp/other prefix/$service")" = "$tmp/other prefix/bin/quorlin32" ] \
  || fail "service Exec of the second prefix: $(cat "$tmp/other prefix/$service")"
DESTDIR="$tmp/stage" cmake --install "$build" --prefix /opt/tessary >/dev/null
[ "$(service_exec "$tmp/stage/opt/tessary/$service")" = /opt/tessary/bin/quorlin32 ] \
  || fail "service Exec of a staged installation: $(cat "$tmp/stage/opt/tessary/$service")"
page=$(zcat "$tmp/stage/opt/tessary/share/man/man1/tessary32.1.gz")
grep -qx '.I /opt/tessary/share/tessary/Tessary.hlp' <<<"$page" || fail "the manual does not name the installed help file"

# The manuals show the menu paths with "›".
for page in tessary32 quorlin32; do
  text=$(LANG=C.UTF-8 MANWIDTH=100 man -l "$share/man/man1/$page.1.gz" 2>&1) || fail "man $page: $text"
  [[ "$text" == *" › "* ]] || fail "man $page shows no ›: $text"
  [[ "$text" != *"«"* ]] || fail "man $page shows «"
done
# The changelog's latest entry is this version.
version=$(cd "$tmp" && "$prefix/bin/tessary32" --version) || fail "tessary32 --version"
latest=$(zcat "$share/doc/tessary/changelog.gz")
latest=${latest%%$'\n'*}
[[ "$latest" == "tessary (${version#tessary32 }) "* ]] || fail "the changelog does not start with $version: $latest"

# The prefix as it was installed, to see that running the programs adds nothing to it.
(cd "$prefix" && find . | sort) > "$tmp/before"
run_env() {
  env -i PATH="$PATH" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
      XDG_STATE_HOME="$tmp/state" XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run" \
      QT_QPA_PLATFORM=offscreen "$@"
}
mkdir -p "$tmp/home" "$tmp/run" "$tmp/cwd" && chmod 700 "$tmp/run"

for program in tessary32 quorlin32; do
  out=$(cd "$tmp/cwd" && run_env "$prefix/bin/$program" --version) || fail "$program --version"
  [[ "$out" == "$program "[0-9]* ]] || fail "$program --version: $out"
  out=$(cd "$tmp/cwd" && run_env "$prefix/bin/$program" --help) || fail "$program --help"
  [[ "$out" == "Usage: $program "* ]] || fail "$program --help: $out"
done
[ -z "$(find "$tmp/cwd" "$tmp/home" -mindepth 1)" ] || fail "--help/--version created files"
for d in config data state cache; do [ ! -e "$tmp/$d" ] || fail "--help/--version created $d"; done

# The installed editor, opening a document named relative to where it was started, reads its
# program paths from the configuration folder and registers nothing per user: its package did that.
printf '<P>page</P>' > "$tmp/cwd/page.htm"
mkdir -p "$tmp/config/32tesv2"
for f in datfile.dat datfile2.dat datfile3.dat datfile4.dat; do printf '/bin/true\r\n' > "$tmp/config/32tesv2/$f"; done
(cd "$tmp/cwd" && exec env -i PATH="$PATH" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" \
   XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen \
   "$prefix/bin/tessary32" page.htm) >"$tmp/editor.log" 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$tmp/editor.log" >&2; fail "the installed editor did not keep running"; }
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
(cd "$prefix" && find . | sort) > "$tmp/after"
diff "$tmp/before" "$tmp/after" >&2 || fail "the installed editor wrote into its prefix"
[ ! -e "$tmp/data/applications" ] && [ ! -e "$tmp/data/mime" ] || fail "the installed editor registered itself per user"
[ ! -e "$tmp/config/mimeapps.list" ] || fail "the installed editor changed mimeapps.list"
[ ! -e "$tmp/cwd/Project1.tsp" ] || fail "the editor created Project1.tsp in its start folder"
echo "installed copy: ok"
