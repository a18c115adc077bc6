#pragma once

#include <array>
#include <string>
#include <vector>

#include "mesh/uvops/uv_layout.h"

namespace loom::mesh {

class Mesh;

// An automatic projection: each face goes to the plane, among `planes` directions, that it faces most
// nearly; the faces of one plane that join through edges become one shell, projected flat onto that
// plane. Planes: 3 (the axes, either side), 4 (a tetrahedron's faces), 5 (four sides around Y, and Y
// either way), 6 (both sides of each axis), 8 (an octahedron's faces) or 12 (a dodecahedron's faces).
struct AutoProjection {
  int planes = 6;
  // Hand faces left alone among neighbours of another plane to their neighbours' plane when they face
  // it too, for fewer, larger shells.
  bool optimize = false;
  // Faces facing away from a plane are projected onto it as well (mirrored), rather than onto the
  // opposite one.
  bool projectBothDirections = false;
  UvLayoutMode layout = UvLayoutMode::square;
  UvScaleMode scale = UvScaleMode::uniform;
  double percentSpace = 0.2;
  // Where the points are projected from: object space times this matrix (row vectors: p' = p M,
  // translation in the last row), e.g. the shape's world matrix.
  std::array<double, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Gives the faces new UVs by automatic projection. Their old UVs that no face uses any more are removed
// and the ids above them compacted. A mesh with no UV set gets the default one. Refused, with the mesh
// unchanged: an unknown set, a face id out of range, an unsupported plane count, a percentage outside
// [0, 50), a matrix that is not finite.
bool autoProjectUvs(Mesh& mesh, const std::vector<int>& faces, const AutoProjection& projection,
                    const std::string& uvSet = "", std::string* error = nullptr);

}  // namespace loom::mesh
