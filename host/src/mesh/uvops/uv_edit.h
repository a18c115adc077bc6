#pragma once

#include <string>
#include <vector>

namespace loom::mesh {

class Mesh;

// How to move a set of UVs. Applied in this order: scale about the pivot, rotate about the pivot, then
// move. A relative move adds (moveU, moveV); an absolute one sets the coordinates that are flagged.
struct UvEdit {
  bool relative = true;
  double moveU = 0.0, moveV = 0.0;
  bool setU = false, setV = false;  // absolute moves only
  double pivotU = 0.0, pivotV = 0.0;
  double scaleU = 1.0, scaleV = 1.0;
  double angleDegrees = 0.0;  // counter-clockwise
};

// Edits the given UVs (ids may repeat; each moves once) of a set ("" for the current one). Refused, with
// the mesh unchanged: an unknown set, an id out of range, a value that is not finite.
bool editUvs(Mesh& mesh, const std::vector<int>& uvs, const UvEdit& edit, const std::string& uvSet = "",
             std::string* error = nullptr);

// Gives each of the faces UVs of its own filling the unit square: a triangle (0,0) (1,0) (0,1), a quad the
// four corners, a larger polygon its corners evenly spaced on the square's inscribed circle. The faces' old
// UVs that no face uses any more are removed and the ids above them compacted. A mesh with no UV set gets
// the default one.
bool unitizeUvs(Mesh& mesh, const std::vector<int>& faces, const std::string& uvSet = "",
                std::string* error = nullptr);

}  // namespace loom::mesh
