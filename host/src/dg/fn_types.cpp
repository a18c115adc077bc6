// The function-set type hierarchy of nodes: which MFn types a node of a given type also answers to.
#include "dg/node.h"

namespace loom::dg {

namespace {

// Walks one step up the function-set hierarchy, ending at kInvalid above kBase. Types without a
// case, kSet among them, fall to kDependencyNode, so kShadingEngine climbs kSet, kDependencyNode,
// kNamedObject, kBase.
MFn::Type fnParent(MFn::Type type) {
  switch (type) {
    case MFn::kBase: return MFn::kInvalid;
    case MFn::kNamedObject: return MFn::kBase;
    case MFn::kDependencyNode: return MFn::kNamedObject;
    case MFn::kDagNode: return MFn::kDependencyNode;
    case MFn::kTransform:
    case MFn::kShape: return MFn::kDagNode;
    case MFn::kPluginTransformNode: return MFn::kTransform;
    case MFn::kSurface:
    case MFn::kCamera:
    case MFn::kLocator:
    case MFn::kLight:
    case MFn::kCurve:
    case MFn::kPluginShape: return MFn::kShape;
    case MFn::kMesh:
    case MFn::kNurbsSurface: return MFn::kSurface;
    case MFn::kNurbsCurve: return MFn::kCurve;
    case MFn::kPluginLocatorNode: return MFn::kLocator;
    case MFn::kShadingEngine: return MFn::kSet;
    case MFn::kObjectSet: return MFn::kSet;
    default: return MFn::kDependencyNode;
  }
}

}  // namespace

// Climbs from `type` through its ancestors until kInvalid: fnIsA(kMesh, kShape) passes kMesh,
// kSurface, kShape and returns true.
bool fnIsA(MFn::Type type, MFn::Type fn) {
  for (MFn::Type t = type; t != MFn::kInvalid; t = fnParent(t))
    if (t == fn) return true;
  return false;
}

bool Node::hasFn(MFn::Type fn) const { return fnIsA(type->apiType, fn); }

}  // namespace loom::dg
