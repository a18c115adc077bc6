#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh::ops {

struct ExtrudeOptions {
  bool keepFacesTogether = true;  // a connected region moves as one, with walls only around its border
  int divisions = 1;              // rings of side faces, >= 1
  float localTranslateZ = 0.0f;   // along the face normal (the region's averaged normal when kept together)
  float offset = 0.0f;            // inset of the moved faces' border towards their centre
  float twistDegrees = 0.0f;      // about the normal, at the top
  float taper = 1.0f;             // scale of the moved faces about their centre, at the top
  float smoothingAngleDegrees = 30.0f;  // new side edges are hard where their faces meet at more than this
};

struct ExtrudeResult {
  std::vector<int> sideFaces;  // the new faces, ring by ring from the base
  std::vector<int> topFaces;   // the extruded faces (they keep their ids)
};

// Extrudes faces: the faces move off the surface and walls of quads join them to where they were. The
// moved faces keep their ids, UVs and corners' order; the walls are new faces after the old ones, each
// with its own strip of new UVs laid along the edge it rises from. Refused (mesh unchanged) for no faces,
// an id out of range, divisions < 1 or values that are not finite.
bool extrudeFaces(Mesh& mesh, const std::vector<int>& faces, const ExtrudeOptions& options,
                  ExtrudeResult* result = nullptr, std::string* error = nullptr);
// The same from a mesh left as it is into `out` (what a node computing its output from its input wants:
// no copy of the input first).
bool extrudeFaces(const Mesh& in, const std::vector<int>& faces, const ExtrudeOptions& options, Mesh& out,
                  ExtrudeResult* result = nullptr, std::string* error = nullptr);

}  // namespace loom::mesh::ops
