#pragma once
// Meshes built in code, so that a case knows every vertex id and position: the points and the faces (each
// its corners' vertex ids, in order), and the mesh made from them in the scene.

#include <gtest/gtest.h>

#include <vector>

#include <maya/MFloatPointArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>

struct MeshDesc {
  std::vector<MPoint> points;
  std::vector<std::vector<int>> faces;
};

// Builds the mesh under a new transform and answers the transform.
inline MObject createMesh(const MeshDesc& desc) {
  MFloatPointArray points;
  for (const MPoint& p : desc.points)
    points.append(MFloatPoint(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
  MIntArray counts, connects;
  for (const auto& face : desc.faces) {
    counts.append(static_cast<int>(face.size()));
    for (int v : face) connects.append(v);
  }
  MFnMesh fn;
  MStatus status;
  const MObject transform = fn.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points,
                                      counts, connects, MObject::kNullObj, &status);
  EXPECT_TRUE(status);
  return transform;
}
