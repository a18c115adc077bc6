#!/usr/bin/env bash
# Side by side, in one run: the plug-in's ktAutoUnwrap (the whole command in the host, the file's UV splits
# marked as its seams), our unfold (as the auto unwrap's first pass, and keeping angles alone: -gmb 0
# -gb 0, like for like with the other side) and Blender's unwrap (angle based and conformal) on the same
# OBJ meshes and seams, every result measured by our one distortion measure.
#   bench/uvops/compare_unwrap.sh BUILD_DIR [WORK_DIR]
# Environment: REPEAT (default 3) runs of each side per mesh, interleaved, the sides' times quoted as
# min/median; BLENDER_REPEAT (default REPEAT) for Blender's sides alone, which are slow (0 leaves them
# out); MESHES, the meshes to run (default: all of `unwrap_compare list`); BASELINE, other build
# directories (older unfolds, separated by spaces) whose unfold, and ktAutoUnwrap when it was built there,
# run beside ours, their results measured by ours; their sides are named baseline-..., baseline2-... in
# that order. Needs Blender (scripts/install-deps --bench) unless BLENDER_REPEAT is 0. Prints each mesh's shells (how many, how many with holes,
# the most border loops of one), then a table: mesh, side, seconds (min/median), mean angle error
# (degrees), area error, flipped triangles, border crossings, then angle and area error over the shells
# with holes alone.
set -euo pipefail
build=${1:?usage: compare_unwrap.sh BUILD_DIR [WORK_DIR]}
work=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/bench/unwrap_compare"
repeat=${REPEAT:-3}
blenderRepeat=${BLENDER_REPEAT:-$repeat}
((blenderRepeat == 0)) || command -v blender >/dev/null || { echo "compare_unwrap: blender is not installed" >&2; exit 1; }

mkdir -p "$work"
meshes=${MESHES:-$("$tool" list)}
# shellcheck disable=SC2086
"$tool" write "$work" $meshes
for mesh in $meshes; do "$tool" describe "$work/$mesh.obj" | sed "s|$work/||"; done

# One run of a side: prints "seconds" and leaves the result in $work/$mesh.$side.obj.
run_side() {
  local mesh=$1 side=$2 out="$work/$1.$2.obj"
  case $side in
    ktAutoUnwrap) "$build/bench/auto_unwrap_compare" "$work/$mesh.obj" "$out" | awk '{print $2}' ;;
    loom-unfold) "$tool" unfold "$work/$mesh.obj" "$out" | awk '{print $2}' ;;
    loom-unfold-angles) "$tool" unfold "$work/$mesh.obj" "$out" angles | awk '{print $2}' ;;
    baseline*-ktAutoUnwrap) "${baseline[${side%%-*}]}/bench/auto_unwrap_compare" "$work/$mesh.obj" "$out" | awk '{print $2}' ;;
    baseline*-unfold) "${baseline[${side%%-*}]}/bench/unwrap_compare" unfold "$work/$mesh.obj" "$out" | awk '{print $2}' ;;
    baseline*-unfold-angles) "${baseline[${side%%-*}]}/bench/unwrap_compare" unfold "$work/$mesh.obj" "$out" angles | awk '{print $2}' ;;
    blender-*)
      blender -b --factory-startup --python "$here/blender_unwrap.py" -- "$work/$mesh.obj" "$out" "${side#blender-}" \
        2>/dev/null | awk '/^blender-/ {print $3}' ;;
  esac
}

sides="ktAutoUnwrap loom-unfold loom-unfold-angles"
declare -A baseline=()
count=0
for dir in ${BASELINE:-}; do
  count=$((count + 1))
  name=baseline
  if ((count > 1)); then name=baseline$count; fi
  baseline[$name]=$dir
  echo "$name: $dir"
  [ -x "$dir/bench/auto_unwrap_compare" ] && sides="$sides $name-ktAutoUnwrap"
  sides="$sides $name-unfold $name-unfold-angles"
done
((blenderRepeat == 0)) || sides="$sides blender-ANGLE_BASED blender-CONFORMAL"

printf '%-13s %-23s %15s %9s %7s %5s %5s %11s %7s\n' mesh side seconds angle_deg area flips cross holed_angle holed_area
for mesh in $meshes; do
  declare -A times=()
  for ((r = 0; r < repeat; ++r)); do
    for side in $sides; do
      [[ $side == blender-* ]] && ((r >= blenderRepeat)) && continue
      times[$side]+="$(run_side "$mesh" "$side") "
    done
  done
  for side in $sides; do
    seconds=$(echo "${times[$side]}" | tr ' ' '\n' | grep . | sort -g |
      awk '{t[NR] = $1} END {printf "%.3f/%.3f", t[1], (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2}')
    read -r _ _ angle area flips crossings _ holedAngle holedArea _ < <("$tool" measure "$work/$mesh.$side.obj")
    printf '%-13s %-23s %15s %9s %7s %5s %5s %11s %7s\n' "$mesh" "$side" "$seconds" "$angle" "$area" "$flips" \
      "$crossings" "$holedAngle" "$holedArea"
  done
  unset times
done
