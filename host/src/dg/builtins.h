#pragma once
// The built-in node types (dependNode, dagNode, transform, the shapes, polyTweak, polyTweakUV...) and the
// attributes of theirs that the graph itself needs to know.

#include <memory>

#include "dg/attribute.h"
#include "dg/node.h"
#include "dg/node_type.h"

namespace loom::dg {

struct BuiltinAttributes {
  // Every node.
  Attribute* message = nullptr;
  Attribute* nodeState = nullptr;
  // Every DAG node.
  Attribute* visibility = nullptr;
  Attribute* intermediateObject = nullptr;
  Attribute* templated = nullptr;
  Attribute* matrix = nullptr;
  Attribute* worldMatrix = nullptr;
  Attribute* worldInverseMatrix = nullptr;
  Attribute* parentMatrix = nullptr;
  Attribute* parentInverseMatrix = nullptr;
  // transform
  Attribute* translate = nullptr;
  Attribute* rotate = nullptr;
  Attribute* scale = nullptr;
  Attribute* shear = nullptr;
  Attribute* rotateOrder = nullptr;
  Attribute* xformMatrix = nullptr;
  // mesh
  Attribute* inMesh = nullptr;
  Attribute* outMesh = nullptr;
  Attribute* cachedInMesh = nullptr;
  Attribute* pnts = nullptr;
  Attribute* worldMesh = nullptr;
  // polyTweak and polyTweakUV
  Attribute* tweakInput = nullptr;
  Attribute* tweakOutput = nullptr;
  Attribute* tweak = nullptr;
  Attribute* uvTweakInput = nullptr;
  Attribute* uvTweakOutput = nullptr;
  Attribute* uvTweak = nullptr;
  Attribute* uvSetName = nullptr;
};

const BuiltinAttributes& builtins();
BuiltinAttributes& mutableBuiltins();
// Registers the built-in types into `registry` (called once, by the registry itself).
void registerBuiltinTypes(TypeRegistry& registry);

// Computes the DAG matrices (matrix, worldMatrix, parentMatrix and their inverses) of a DAG node; false
// for any other attribute.
bool computeDagAttribute(Node& node, const Attribute* top);

// The node's local transformation (identity for everything but transforms).
MMatrix localMatrix(Node& node);
// The world matrix of a DAG node through its first parent chain.
MMatrix worldMatrixOf(Node& node);

}  // namespace loom::dg
