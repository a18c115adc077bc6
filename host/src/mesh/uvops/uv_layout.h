#pragma once

#include <string>
#include <vector>

namespace loom::mesh {

class Mesh;

enum class UvLayoutMode { none = 0, alongU = 1, square = 2, tile = 3 };
// uniform: the shells first get one texel density (UV area in proportion to their area on the surface),
// then are scaled together to fit; stretch: fitted to the unit square on each axis apart.
enum class UvScaleMode { none = 0, uniform = 1, stretch = 2 };
enum class UvRotateMode { none = 0, quarterTurns = 1, free = 2 };

struct UvLayout {
  UvLayoutMode mode = UvLayoutMode::square;
  UvScaleMode scale = UvScaleMode::uniform;
  UvRotateMode rotate = UvRotateMode::none;
  bool flipReversed = true;    // mirror shells whose faces run clockwise in UV space
  double percentSpace = 0.2;   // gap between shells, in percent of the unit square's side
};

// Packs the shells that hold any of the faces (whole shells move) into the unit square without overlap:
// each shell's bounding rectangle (after turning it to its smallest-area rectangle with free rotation, or
// lying it on its long side with quarter turns) is placed by shelf packing, the shelf width chosen for the
// squarest result. Unmapped faces are skipped. Refused, with the mesh unchanged: an unknown set, a face id
// out of range, a percentage outside [0, 50).
bool layoutUvs(Mesh& mesh, const std::vector<int>& faces, const UvLayout& layout, const std::string& uvSet = "",
               std::string* error = nullptr);

}  // namespace loom::mesh
