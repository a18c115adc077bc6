#pragma once
// MFnMeshData: mesh data objects, the values carried by mesh-typed plugs (inMesh, outMesh...). create()
// makes an empty one that MFnMesh can be attached to (or given as the owner of MFnMesh::create).

#include <maya/MFnData.h>

class MFnMeshData : public MFnData {
 public:
  MFnMeshData() = default;
  explicit MFnMeshData(const MObject& object, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kMeshData; }

  MObject create(MStatus* status = nullptr);
};
