#!/usr/bin/env bash
# Side by side, in one run: the plug-in's ktAutoUnwrap (the whole command in the host, the file's UV splits
# marked as its seams), our unfold (as the auto unwrap's first pass, and keeping angles alone: -gmb 0 -gb 0,
# like for like with the other side) and Blender's unwrap (angle based and conformal) on the same OBJ meshes
# and seams, every result measured by our one distortion measure.
#   bench/uvops/compare_unwrap.sh BUILD_DIR [WORK_DIR]
# Needs Blender (scripts/install-deps --bench). Prints the organic meshes' islands (faces, islands, islands
# that are not discs, largest and smallest in faces), then a table: mesh, side, seconds, mean angle error
# (degrees), area error, flipped triangles. MESHES (space-separated) picks the meshes to run.
set -euo pipefail
build=${1:?usage: compare_unwrap.sh BUILD_DIR [WORK_DIR]}
work=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
tool="$build/bench/unwrap_compare"
command -v blender >/dev/null || { echo "compare_unwrap: blender is not installed" >&2; exit 1; }

mkdir -p "$work"
echo "mesh faces islands not_discs largest smallest"
"$tool" write "$work"
printf '%-11s %-22s %9s %10s %7s %6s\n' mesh side seconds angle_deg area flips
for mesh in ${MESHES:-sphere10k torus10k sphere100k torus100k blob2k ring2k blob16k ring16k blob130k ring130k}; do
  read -r _ seconds angle area flips _ < <("$build/bench/auto_unwrap_compare" "$work/$mesh.obj" "$work/$mesh.kt.obj")
  printf '%-11s %-22s %9s %10s %7s %6s\n' "$mesh" ktAutoUnwrap "$seconds" "$angle" "$area" "$flips"
  read -r _ seconds angle area flips _ < <("$tool" unfold "$work/$mesh.obj" "$work/$mesh.ours.obj")
  printf '%-11s %-22s %9s %10s %7s %6s\n' "$mesh" loom-unfold "$seconds" "$angle" "$area" "$flips"
  read -r _ seconds angle area flips _ < <("$tool" unfold "$work/$mesh.obj" "$work/$mesh.angles.obj" angles)
  printf '%-11s %-22s %9s %10s %7s %6s\n' "$mesh" loom-unfold-angles "$seconds" "$angle" "$area" "$flips"
  for method in ANGLE_BASED CONFORMAL; do
    out="$work/$mesh.$method.obj"
    seconds=$(blender -b --factory-startup --python "$here/blender_unwrap.py" -- "$work/$mesh.obj" "$out" "$method" 2>/dev/null \
      | awk '/^blender-/ {print $3}')
    read -r _ _ angle area flips _ < <("$tool" measure "$out")
    printf '%-11s %-22s %9s %10s %7s %6s\n' "$mesh" "blender-$method" "$seconds" "$angle" "$area" "$flips"
  done
done
