#pragma once

#include <string>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

// Options of the smooth command. The Catmull-Clark mode is exact (OpenSubdiv's uniform refinement);
// the linear mode splits faces the same way with bilinear points and then pulls them towards the smooth
// surface by pushStrength (an approximation of the host's push/roundness).
struct SmoothOptions {
  enum class Method { CatmullClark = 0, Linear = 1 };
  Method method = Method::CatmullClark;
  int divisions = 1;            // levels of refinement, 0..4 (each multiplies quads by 4)
  float continuity = 1.0f;      // 1 smooth .. 0 linear: the result's points blend between the two
  bool keepBorder = true;       // borders stay put at their corners (edge-and-corner) or not (edge only)
  bool keepHardEdge = false;    // hard edges become infinitely sharp creases
  int keepMapBorders = 1;       // UV borders: 0 smooth, 1 sharp at corners, 2 all linear
  bool smoothUvs = true;        // UVs refined as face-varying data (else linearly)
  bool propagateEdgeHardness = false;  // the pieces of a hard edge stay hard
  float pushStrength = 0.1f;    // linear mode only
};

// Replaces the mesh by its subdivision. Creases (0..10 in the host's units) are honoured as semi-sharp
// creases and carried onto the pieces of their edges, decreasing by one per level as the subdivision does.
// UV sets are refined as face-varying data; faces without UVs stay without. Refused (mesh unchanged)
// for divisions out of range, a mesh with no faces, or a non-manifold mesh OpenSubdiv cannot take.
bool smoothMesh(Mesh& mesh, const SmoothOptions& options, std::string* error = nullptr);

}  // namespace loom::mesh::ops
