// A new mesh object, as the primitive commands and polyCreateFacet make it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cmd/host_command.h"
#include "dg/node.h"
#include "dg/node_type.h"
#include "mesh/mesh.h"

namespace loom::scenecmds {

// Makes the transform `name` (the next free name when it is taken) and its mesh shape ("pCube7" ->
// "pCubeShape7"). With `historyType` the shape is fed by a new node of that type, whose attributes
// `setUpHistory` writes first; without, the shape holds `geometry`. The shape joins the default shading
// group and the transform is left selected. Answers [transform, history node] as the command's result and
// records the undo, which takes it all away and puts the selection back.
void makeMeshObject(cmd::HostCall& call, const std::string& name, dg::NodeType* historyType,
                    const std::function<void(dg::Node&)>& setUpHistory, std::shared_ptr<const mesh::Mesh> geometry);

}  // namespace loom::scenecmds
