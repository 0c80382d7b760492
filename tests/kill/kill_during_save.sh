#!/usr/bin/env bash
# Kills the editor with SIGKILL at random moments while it saves a large file, on each save path,
# and checks what the next start makes of it: each file must be wholly old, wholly new, or asked
# about (and then made wholly what the answer chose). Not part of the test run: it takes a while.
#
#   tests/kill/kill_during_save.sh [BUILD] [RUNS] [MB]     (defaults: build 200 50)
#
# The editor is the real program's main routine (tessary32_driven, from tests/drivers/), which
# types one character at the start of the document and runs File › Save. Every run is a fresh
# folder, run as the user "nobody" so that a read-only folder is read-only for the save too.
# Prints one row per path: runs; the file wholly old, wholly new, mixed but asked about, mixed and
# not asked about (must be 0) after the kill; the runs whose next start asked (a file may also be
# asked about while still wholly old, once its record was written); files left over in the
# journal or beside the file after that start (must be 0). The script fails when an answer does
# not leave the file wholly what was chosen, or a question names another file.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-200}
mb=${3:-50}
driver="$build/driven/tessary32_driven"
[ -x "$driver" ] || { echo "no $driver: build the tests first" >&2; exit 2; }
user=nobody
group=$(id -gn "$user")
tmp=$(mktemp -d /tmp/save-kill-XXXXXX)
chmod 755 "$tmp"
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT

as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups
  env -i PATH="$PATH" QT_QPA_PLATFORM=offscreen HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run"
  XDG_STATE_HOME="$tmp/state" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
  XDG_CACHE_HOME="$tmp/cache")
mkdir -p "$tmp/home" "$tmp/run" "$tmp/state" "$tmp/config" "$tmp/data" "$tmp/cache"
chmod 700 "$tmp/run"
chown -R "$user:$group" "$tmp/home" "$tmp/run" "$tmp/state" "$tmp/config" "$tmp/data" "$tmp/cache"
# The driver's program folder holds the program path files, so no start asks for programs.
bin="$tmp/bin"
mkdir -p "$bin"
cp "$driver" "$build"/driven/datfile*.dat "$bin/"
chown -R "$user:$group" "$bin"

# The old page: numbered lines, so that the new text (one character in front) differs everywhere.
old="$tmp/old.htm"
awk -v n=$((mb * 1024 * 1024 / 40)) 'BEGIN { for (i = 1; i <= n; i++) printf "<p>line %08d of the old page....</p>\r\n", i }' > "$old"

# A fresh place for a run on path $1; prints the file's path.
place() {
  local d="$tmp/run-$1"
  chmod -R u+w "$d" 2>/dev/null || true
  rm -rf "$d"
  mkdir -p "$d"
  case "$1" in
    rename) cp "$old" "$d/page.htm" ;;
    link) cp "$old" "$d/page.htm"; ln "$d/page.htm" "$d/other.htm" ;;
    rofolder) mkdir "$d/ro"; cp "$old" "$d/ro/page.htm" ;;
  esac
  chown -R "$user:$group" "$d"
  [ "$1" = rofolder ] && chmod 555 "$d/ro"
  [ "$1" = rofolder ] && echo "$d/ro/page.htm" || echo "$d/page.htm"
}

# Starts a save of $1; kills it $2 ms after it began saving (never when $2 is empty); prints how
# long a save that finished took. The moments are kept sharp with shell builtins only: a blocking
# read of the driver's output, a read with a timeout as the pause, and kill.
mkfifo "$tmp/out" "$tmp/pause"
save_run() {
  local file=$1 delay=$2 line ms=""
  ( cd "$tmp/home" && exec "${as_user[@]}" TESSARY_DRIVE=save "$bin/tessary32_driven" "$file" \
      >"$tmp/out" 2>/dev/null ) &
  local pid=$!
  exec 3<"$tmp/out"
  while read -r line <&3; do
    [[ $line == UNEXPECTED* ]] && { echo "unexpected: $line" >&2; exit 1; }
    [[ $line == SAVING ]] && break
  done
  if [ -n "$delay" ]; then
    read -r -t "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))" <>"$tmp/pause" || true
  else
    while read -r line <&3; do [[ $line == SAVED* ]] && { ms=${line#SAVED }; break; }; done
  fi
  kill -KILL "$pid" 2>/dev/null || true  # setpriv and env exec the driver: the same process
  wait "$pid" 2>/dev/null || true
  while read -r line <&3; do [[ $line == SAVED* ]] && ms=${line#SAVED }; done
  exec 3<&-
  echo "$ms"
}

# The next start, with the file to open again: prints the question texts it asked (decoded),
# answering $1.
check_run() {
  ( cd "$tmp/home" && exec "${as_user[@]}" TESSARY_DRIVE=check TESSARY_ANSWER="$1" \
      "$bin/tessary32_driven" "$2" 2>/dev/null ) |
    sed -n 's/^ASKED //p' | while read -r hex; do echo "$hex" | xxd -r -p; echo; done
}

printf '%-9s %5s %6s %6s %14s %16s %6s %9s\n' path runs old new mixed-detected mixed-undetected asked left-over
for path in rename link rofolder; do
  # The kills fall within the time of the fastest of three finished saves (and a little more), so
  # that a moment of load on the machine does not spread them past the save.
  ms=
  for _ in 1 2 3; do
    file=$(place "$path")
    t=$(save_run "$file" "")
    [ -z "$ms" ] || [ "$t" -lt "$ms" ] && ms=$t
    rm -rf "$tmp/state/32tesv2/recovery"
    check_run no "$file" > /dev/null
  done
  cp "$file" "$tmp/new.htm"   # what a finished save writes
  window=$(( ms * 13 / 10 + 20 ))
  nold=0 nnew=0 nmixed=0 nlost=0 nasked=0 left=0
  for i in $(seq 1 "$runs"); do
    file=$(place "$path")
    save_run "$file" $(( (RANDOM * 32768 + RANDOM) % window )) > /dev/null
    if cmp -s "$file" "$old"; then state=old; elif cmp -s "$file" "$tmp/new.htm"; then state=new; else state=mixed; fi
    answer=$([ $((i % 2)) -eq 0 ] && echo yes || echo no)
    asked=$(check_run "$answer" "$file")
    if [ -n "$asked" ] && ! grep -qF "$file" <<< "$asked"; then echo "asked about another file: $asked" >&2; exit 1; fi
    case "$state" in
      old) nold=$((nold + 1)) ;;
      new) nnew=$((nnew + 1)) ;;
      mixed) if [ -n "$asked" ]; then nmixed=$((nmixed + 1)); else nlost=$((nlost + 1)); fi ;;
    esac
    # An answered question leaves the file wholly what was chosen.
    if [ -n "$asked" ]; then
      nasked=$((nasked + 1))
      want=$([ "$answer" = yes ] && echo "$tmp/new.htm" || echo "$old")
      cmp -s "$file" "$want" || { echo "run $i ($path): the answer $answer did not make the file whole" >&2; exit 1; }
    fi
    leftover=$( { find "$tmp/state/32tesv2/saves" -type f 2>/dev/null || true; }
      find "$(dirname "$file")" -name '.page.htm.tsy*')
    [ -n "$leftover" ] && echo "run $i ($path) left: $leftover" >&2
    n=$(grep -c . <<< "$leftover" || true)
    left=$((left + n))
    rm -rf "$tmp/state/32tesv2/recovery"
  done
  printf '%-9s %5d %6d %6d %14d %16d %6d %9d   (a save takes %d ms; kills within %d ms)\n' \
    "$path" "$runs" "$nold" "$nnew" "$nmixed" "$nlost" "$nasked" "$left" "$ms" "$window"
done
