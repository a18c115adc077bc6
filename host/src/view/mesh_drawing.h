#pragma once
// How the views draw a mesh, as the host's viewport shows it: lit smooth shading by default (hard edges and
// locked normals kept, flat shading on request), the wireframe of selected and hilited meshes over the
// shading in the selection colours, every mesh's wireframe with wireframe-on-shaded except where the
// edges would be too dense to read, the selected components highlighted, or the whole mesh as wireframe,
// points or a bounding box.

#include <memory>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MMatrix.h>

#include "mesh/mesh.h"
#include "view/projection.h"

namespace loom::view {

struct MeshLook {
  M3dView::DisplayStyle appearance = M3dView::kGouraudShaded;
  bool wireframeOnShaded = false;
  M3dView::DisplayStatus status = M3dView::kDormant;  // kLead, kActive, kHilite or kDormant
  // The selected components of the mesh, and whether its vertices show as dots (a hilited mesh in vertex
  // selection mode).
  std::vector<int> vertices, edges, faces;
  bool showVertices = false;
};

// Draws `m` placed by `world` into the current GL context, whose projection and lights are set.
void drawMesh(const std::shared_ptr<const mesh::Mesh>& m, const MMatrix& world, const Projection& projection,
              const MeshLook& look);

// The drawing arrays are kept per mesh object (meshes never change once stored) between draws: a draw
// marks the ones it uses, and those it did not use go at its end.
void beginMeshDraws();
void endMeshDraws();
void clearMeshDraws();

}  // namespace loom::view
