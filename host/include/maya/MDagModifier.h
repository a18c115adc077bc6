#pragma once
// MDagModifier: MDGModifier with DAG edits. createNode of a shape type with no parent makes a transform
// for it and returns the transform.

#include <maya/MDGModifier.h>

class MDagModifier : public MDGModifier {
 public:
  MDagModifier() = default;

  using MDGModifier::createNode;
  MObject createNode(const MTypeId& typeId, const MObject& parent, MStatus* status = nullptr);
  MObject createNode(const MString& typeName, const MObject& parent, MStatus* status = nullptr);
  // Moves `node` under `newParent` (the world when null).
  MStatus reparentNode(const MObject& node, const MObject& newParent = MObject::kNullObj);
};
