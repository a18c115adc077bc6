#pragma once
// The history node types of the poly operations (polyExtrudeFace, polyBevel3, polyMergeVert...): each has
// inputPolymesh and output, an attribute per parameter, and the components (inputComponents) or corners it
// works on; its output is the operation applied to its input, recomputed on pull when any of them changes.
// When the operation refuses (components out of range after an upstream change, values out of range), the
// node passes its input on and keeps the reason.

#include <string>

#include "dg/node.h"
#include "polycmds/poly_operations.h"

namespace loom::polycmds {

// Registers every operation's node type into the scene's type registry (once).
void registerPolyNodeTypes();

// Stores the operation's input in a node of its type; lengths and angles as the node keeps them.
void writeOpInput(dg::Node& node, const PolyOp& op, const OpInput& input);
// Reads it back.
OpInput readOpInput(dg::Node& node, const PolyOp& op);

// Why the node's last compute refused, or empty when it did not.
std::string nodeFailure(dg::Node& node);

}  // namespace loom::polycmds
