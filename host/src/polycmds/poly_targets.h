#pragma once
// What a poly command works on: the meshes named after its flags (or else the active selection), each with
// the components of the kind the operation takes.

#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MStatus.h>

#include "cmd/host_command.h"
#include "dg/node.h"
#include "polycmds/poly_operations.h"

namespace loom::polycmds {

struct PolyTarget {
  dg::Node* shape = nullptr;
  MDagPath path;  // the shape's path
  int kind = kWholeMesh;
  std::vector<int> ids;  // ascending, each once; empty for a whole mesh
};

// One target per mesh, in first-seen order. Fails with a message that says what to select for nothing
// selected, a name that matches nothing or no mesh, or components of a kind the operation does not take.
MStatus gatherTargets(cmd::HostCall& call, const std::vector<std::string>& objects, Targets wanted,
                      std::vector<PolyTarget>& out);

// World units per object unit along the shape's path (the mean scale of its three axes).
double worldScaleOf(const MDagPath& path);

// What the operation's flags call for, as the error text says it ("faces", "edges or faces"...).
const char* wantedText(Targets wanted);

}  // namespace loom::polycmds
