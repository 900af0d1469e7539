#!/usr/bin/env bash
# Times the editor's window as a user meets it: starts it on a virtual X screen with a fresh
# home and a camera-like picture of each size, then measures a slider step (S held, Right),
# random effects (F5) and Space into 1:1 and back with live_probe. A slider is stepped two ways:
# by dragging the Brightness thumb in the open Basics panel (the run starts at once) and by the
# arrows while S is held (which wait for the 20 ms refresh timer first).
#   bench/live_probe/run_live_probe.sh BUILD_DIR [ROUNDS] [MEGAPIXELS...]
# Needs Xvfb and xdotool. Figures are medians in milliseconds from the key to the picture on screen.
set -eu
build=$(cd "${1:?usage: run_live_probe.sh BUILD_DIR [ROUNDS] [MEGAPIXELS...]}" && pwd)
rounds=${2:-30}
shift $(( $# >= 2 ? 2 : 1 ))
sizes=("$@"); [ ${#sizes[@]} -gt 0 ] || sizes=(6 24 48)
probe=$build/bench/live_probe
editor=$build/bin/quintaro
home=$(mktemp -d)
trap 'kill ${editor_pid:-} ${xvfb_pid:-} 2>/dev/null || true; rm -rf "$home"' EXIT
display=140; while [ -e /tmp/.X11-unix/X$display ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 & xvfb_pid=$!
sleep 1
export DISPLAY=:$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
       XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# The picture fills this part of a maximised 1920x1080 window; the captions are outside it.
region="400 100 1400 900"
for mp in "${sizes[@]}"; do
  picture=$home/pictures/camera-${mp}mp.jpg
  mkdir -p "$home/pictures"
  "$probe" picture "$mp" "$picture"
  "$editor" "$picture" >>"$home/editor.log" 2>&1 & editor_pid=$!
  sleep 8
  echo "== ${mp} MP"
  xdotool mousemove 60 141 click 1  # opens the Basics panel
  sleep 1
  "$probe" measure drag@164,173 "$rounds" $region
  "$probe" measure slider "$rounds" $region
  # A letter released arms its slider's double-tap reset until a second passes without a key
  # going up: F5's key-ups would reset the saturation the arrows stepped, a second run each.
  sleep 1.5
  "$probe" measure f5 "$rounds" $region
  "$probe" measure zoom "$rounds" $region
  kill "$editor_pid"; wait "$editor_pid" 2>/dev/null || true
  rm -rf "$home/pictures"
done
