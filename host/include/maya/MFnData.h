#pragma once
// MFnData: the base of the function sets on data objects (the values of typed and generic attributes).

#include <maya/MFnBase.h>

class MFnData : public MFnBase {
 public:
  enum Type {
    kInvalid,
    kNumeric,
    kPlugin,
    kPluginGeometry,
    kString,
    kMatrix,
    kStringArray,
    kDoubleArray,
    kFloatArray,
    kIntArray,
    kPointArray,
    kVectorArray,
    kMatrixArray,
    kComponentList,
    kMesh,
    kLattice,
    kNurbsCurve,
    kNurbsSurface,
    kSphere,
    kDynArrayAttrs,
    kDynSweptGeometry,
    kSubdSurface,
    kNObject,
    kNId,
    kAny,
    kLast
  };

  MFnData() = default;
  explicit MFnData(const MObject& object, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kData; }
};
