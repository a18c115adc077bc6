#pragma once
// Set membership as the sets command keeps it: a connection from the member's message plug to an element
// of the set's dagSetMembers.

#include <string>

#include "dg/node.h"

namespace loom::scenecmds {

// Adds `member` to the set (nothing when it is in already); returns the connection made, or null.
dg::ConnectionPtr addToSet(dg::Node& set, dg::Node& member);
// Puts a new mesh shape into initialShadingGroup when the scene has one, as new meshes are.
dg::ConnectionPtr addToDefaultShadingGroup(dg::Node& shape);

}  // namespace loom::scenecmds
