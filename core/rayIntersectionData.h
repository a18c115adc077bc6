// A ray hit on a mesh: which mesh, how deep in the view, which component of which kind, and where.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MPoint.h>

class rayIntersectionData {
 public:
  rayIntersectionData();
  rayIntersectionData(const rayIntersectionData& other);
  rayIntersectionData& operator=(const rayIntersectionData& other);
  virtual ~rayIntersectionData();

  MDagPath meshPath;
  // Relative view depth of the hit (0 near plane, 1 far plane): smaller is nearer, comparable between meshes.
  double distance;
  int componentIndex;
  // 0 none (as a requested type: any), 1 vertex, 2 face, 3 edge.
  int componentType;
  // World position: the ray's hit, or after refinement the vertex, edge midpoint or face point chosen.
  MPoint hitPoint;
};
