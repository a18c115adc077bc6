// What ktAutoUnwrap's benchmark and its comparison tool share beside the plug-in's session
// (bench/common/plugin_session.h): a mesh's UV splits marked as its seams, as an artist would mark them
// before unwrapping.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "dg/mesh_shape.h"
#include "dg/node.h"
#include "mesh/uv_shells.h"

namespace unwrap_session {

inline bool execute(const std::string& text) {
  return static_cast<bool>(MGlobal::executeCommand(MString(text.c_str()), false, false));
}

// Marks every edge where the shape's UVs split as a seam.
inline bool markUvSplitsAsSeams(const MDagPath& shape) {
  const std::shared_ptr<const loom::mesh::Mesh> mesh = loom::dg::shapeOutputMesh(*loom::dg::nodeOf(shape.node()));
  const std::vector<std::uint8_t> borders = loom::mesh::uvBorderEdges(*mesh, mesh->findUvSet(""));
  MFnSingleIndexedComponent seams;
  MObject component = seams.create(MFn::kMeshEdgeComponent);
  for (std::size_t e = 0; e < borders.size(); ++e)
    if (borders[e]) seams.addElement(static_cast<int>(e));
  MSelectionList seamList;
  seamList.add(shape, component);
  MGlobal::setActiveSelectionList(seamList);
  return execute("ktMarkUVInformation -me 1");
}

}  // namespace unwrap_session
