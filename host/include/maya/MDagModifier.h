#pragma once
// MDagModifier: MDGModifier with DAG edits. Its createNode takes DAG and dependency types alike; a shape
// type with no parent gets a transform made for it, and the transform is returned.

#include <maya/MDGModifier.h>

class MDagModifier : public MDGModifier {
 public:
  MDagModifier() = default;

  MObject createNode(const MTypeId& typeId, const MObject& parent = MObject::kNullObj, MStatus* status = nullptr);
  MObject createNode(const MString& typeName, const MObject& parent = MObject::kNullObj, MStatus* status = nullptr);
  // Moves `node` under `newParent` (the world when null).
  MStatus reparentNode(const MObject& node, const MObject& newParent = MObject::kNullObj);
};
