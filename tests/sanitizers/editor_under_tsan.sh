#!/usr/bin/env bash
# The editor built with ThreadSanitizer on a virtual X screen, driven for a while by random
# input: keys that move the sliders, F5, undo and redo, quarter turns, stepping through a
# folder of pictures, the film roll, and mouse drags over the panels. Any report ends the
# editor (halt_on_error) and fails the run.
#
#   tests/sanitizers/editor_under_tsan.sh [--build build-tsan] [--seconds 120] [--seed N]
#
# Builds the editor and its effects pictures in the ThreadSanitizer folder first (configured by
# `scripts/dev test-sanitized`, or here when missing). Needs Xvfb and xdotool
# (apt-get install -y xvfb xdotool). The editor runs with a home and XDG folders of its own.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$top/build-tsan"; seconds=120; seed=$RANDOM
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "editor_under_tsan: unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "editor_under_tsan: $tool is missing (apt-get install -y xvfb xdotool)" >&2; exit 2; }
done
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUINTARO_SANITIZE=thread
fi
cmake --build "$build" --target quintaro effects_folder

work=$(mktemp -d /tmp/quintaro-tsan-XXXXXX)
xpid=""; epid=""
finish() {
  [ -n "$epid" ] && kill -KILL "$epid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
mkdir -p "$work/home" "$work/pictures"
cp "$top"/tests/data/*.jpg "$top"/tests/data/*.png "$work/pictures/"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

d=90; while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d+1)); done
Xvfb :$d -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
export DISPLAY=:$d
unset QT_QPA_PLATFORM

log="$work/editor.log"
"$build/bin/quintaro" "$work/pictures/chelsea.jpg" >"$log" 2>&1 &
epid=$!
sleep 15  # a sanitized start takes a while

RANDOM=$seed
echo "editor_under_tsan: seed $seed, $seconds s on display :$d"
# Letters pick and move sliders, digits and arrows step them; F5 refreshes; Ctrl+Z and
# Ctrl+Y undo and redo; Ctrl+. and Ctrl+, turn; Ctrl+Right and Ctrl+Left step through the
# folder; F opens and closes the film roll. Escape (closing) is left out.
keys=(a b c d e g h i j k l m n o p q r s t u v w x y z 1 2 3 4 5 6 7 8 9 0 Up Down Left Right
      Page_Up Page_Down Home End plus minus F5 F5 ctrl+z ctrl+z ctrl+y ctrl+period ctrl+comma
      ctrl+Right ctrl+Left f space Tab)
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ] && kill -0 "$epid" 2>/dev/null; do
  w=$(xdotool search --pid "$epid" --onlyvisible 2>/dev/null | tail -1 || true)
  if [ $((RANDOM % 5)) -eq 0 ]; then
    # A drag over the right half, where the sliders are.
    x=$((960 + RANDOM % 900)); y=$((100 + RANDOM % 900))
    xdotool mousemove $x $y mousedown 1 mousemove $((x + RANDOM % 120 - 60)) $y mouseup 1 2>/dev/null || true
  else
    k=${keys[$((RANDOM % ${#keys[@]}))]}
    if [ -n "$w" ]; then xdotool key --window "$w" "$k" 2>/dev/null || true; else xdotool key "$k" 2>/dev/null || true; fi
  fi
  sleep 0.$((RANDOM % 5))
done

status=0
if kill -0 "$epid" 2>/dev/null; then
  # Closes as a logout would: the whole close sequence runs, slowed down many times over by
  # the sanitizer (the preview it waits for, the film roll's workers, last.jpg).
  kill -TERM "$epid"
  start=$SECONDS
  while kill -0 "$epid" 2>/dev/null && [ $((SECONDS - start)) -lt 120 ]; do sleep 0.2; done
  if kill -0 "$epid" 2>/dev/null; then
    kill -KILL "$epid"
    echo "editor_under_tsan: the editor did not end within 120 s of SIGTERM (seed $seed)" >&2
    status=1
  else
    echo "editor_under_tsan: closed $((SECONDS - start)) s after SIGTERM"
  fi
fi
rc=0
wait "$epid" || rc=$?
epid=""
if grep -q "ThreadSanitizer" "$log"; then
  cat "$log" >&2
  echo "editor_under_tsan: ThreadSanitizer reported (seed $seed)" >&2
  status=1
elif [ $status -eq 0 ] && [ "$rc" -ne 0 ]; then
  tail -50 "$log" >&2
  echo "editor_under_tsan: the editor ended with status $rc (seed $seed)" >&2
  status=1
elif [ $status -eq 0 ]; then
  # The edits reached the pictures: each one edited has its history beside it.
  echo "editor_under_tsan: no report; $(find "$work/pictures" -name '*.qvh' | wc -l) pictures have an edit history"
fi
exit $status
