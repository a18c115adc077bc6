#pragma once
// A mesh made from its arrays through the API, as a plug-in makes meshes: the new mesh's shape.

#include <maya/MDagPath.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>

namespace loom::bench {

inline MDagPath meshFromArrays(const MFloatPointArray& points, const MIntArray& counts, const MIntArray& connects) {
  MFnMesh fn;
  const MObject transform = fn.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points,
                                      counts, connects);
  MDagPath path = MDagPath::getAPathTo(transform);
  path.extendToShape();
  return path;
}

}  // namespace loom::bench
