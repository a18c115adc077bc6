#pragma once
// Construction history of a mesh shape: putting a modifier node (a poly operation, a polyTweakUV...) above
// the shape, as the host's poly commands do, and taking it out again on undo.
//
// After insertion the chain reads, upstream first:
//   1. the shape's old inMesh source, or else a new intermediate shape "<shape>Orig" under the same
//      transform holding the geometry the shape had of its own;
//   2. a polyTweak node holding the shape's pnts tweaks, when it had any (the shape's pnts are cleared,
//      so what the shape shows is unchanged until the modifier changes it);
//   3. the modifier, input to output;
//   4. the shape's inMesh.
// The modifier computes its output from its input on pull, so setting its attributes re-evaluates the mesh.
//
//   dg::HistoryInsertion insertion;
//   if (!dg::insertModifier(shape, {"polyTweakUV"}, insertion, &why)) return error(why);
//   ...write insertion.modifier()'s attributes...
//   undo: dg::undoInsertion(insertion);   redo: dg::redoInsertion(insertion);

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <maya/MStatus.h>

#include "dg/scene.h"

namespace loom::dg {

// The modifier to make: a registered node type and the names of its mesh input and output attributes.
struct ModifierSpec {
  ModifierSpec(std::string typeName, std::string inputName = "inputPolymesh", std::string outputName = "output",
               std::string nodeName = "")
      : type(std::move(typeName)), input(std::move(inputName)), output(std::move(outputName)), name(std::move(nodeName)) {}
  std::string type;
  std::string input;
  std::string output;
  std::string name;  // empty: the type's default name (polyExtrudeFace1...)
};

// What one insertion made and changed. Copies share the nodes, so a record can be captured by value in
// undo and redo closures; undo and redo must alternate, starting with undo.
struct HistoryInsertion {
  NodePtr shape;
  std::shared_ptr<Creation> modifierNode;
  std::shared_ptr<Creation> original;  // the "<shape>Orig" intermediate, for a shape that had no history
  std::shared_ptr<Creation> tweakNode;  // the polyTweak holding the shape's tweaks, when it had any
  ConnectionPtr replaced;               // the shape's inMesh input before, for a shape that had history
  std::vector<ConnectionPtr> made;      // the connections made, in order
  // The shape's own values before and after (inMesh, cachedInMesh, pnts).
  std::vector<PlugData> before, after;

  Node* modifier() const { return modifierNode ? modifierNode->node.get() : nullptr; }
};

// Inserts a new node of the wanted type above `shape` (a mesh shape under a transform). Fails with the reason
// (and the scene as it was) for a dead or non-mesh shape, an unknown type, or a type lacking the named
// mesh attributes.
MStatus insertModifier(Node& shape, const ModifierSpec& wanted, HistoryInsertion& record, std::string* why = nullptr);
// Takes out everything the insertion made and puts the shape's input, geometry and tweaks back.
void undoInsertion(const HistoryInsertion& record);
// Makes the same insertion again with the same nodes (their attribute values as they were left).
void redoInsertion(const HistoryInsertion& record);

}  // namespace loom::dg
