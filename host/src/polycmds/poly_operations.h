#pragma once
// The poly operations behind the modelling commands: for each, its command, its history node type, its
// parameters (one node attribute and one command flag each), the components it works on, and the function
// that computes its result from an input mesh. The node's compute and the command's edit without history
// run the same function, so the two give the same mesh.

#include <string>
#include <vector>

#include <maya/MFn.h>

#include "mesh/mesh.h"

namespace loom::polycmds {

enum class ParamKind { Number, Integer, Boolean, Distance, Angle };

struct Param {
  const char* longName;   // the node's attribute
  const char* shortName;
  const char* flagShort;  // the command's flag ("" for an attribute the command sets itself)
  const char* flagLong;
  ParamKind kind;
  double defaultValue;  // lengths in centimetres, angles in degrees
};

// Which components an operation takes from the selection or the names it is given.
enum class Targets {
  Faces,            // faces; a whole mesh means all of them
  Edges,            // edges; a whole mesh means all of them
  EdgesOnly,        // edges, named or selected as edges
  Vertices,         // vertices, or the vertices of edges and faces; a whole mesh means all of them
  EdgesOrFaces,     // edges or faces, as given
  EdgesOrVertices,  // edges or vertices, as given
  WholeMesh,        // the mesh (or all of its faces)
  Corners,          // the mesh, and the corners of a polygon given by flags
  None,             // no mesh: the command makes one
};

enum ComponentKind { kWholeMesh = -1, kVertices = 0, kEdges = 1, kFaces = 2 };

// What one application reads: the parameters as the node stores them (lengths in centimetres, angles in
// radians), the components, and for appends the corners.
struct OpInput {
  std::vector<double> values;  // in the order of the operation's params
  int kind = kWholeMesh;
  std::vector<int> ids;
  std::vector<int> cornerVertices;       // an existing vertex, or -1 for the next of cornerPoints
  std::vector<mesh::Vec3f> cornerPoints;  // centimetres, object space
};

struct PolyOp;
using ApplyFunction = bool (*)(const mesh::Mesh& in, const PolyOp& op, const OpInput& input, mesh::Mesh& out,
                               std::string* why);

struct PolyOp {
  const char* command;
  const char* nodeType;
  const char* defaultNodeName;
  MFn::Type apiType;
  std::vector<Param> params;
  Targets targets;
  bool dropsSelection;  // component ids change meaning: the mesh's selected components are deselected
  ApplyFunction apply;

  int paramIndex(const char* longName) const;
  // A parameter's value in `input` (a length in centimetres, an angle in degrees).
  double value(const OpInput& input, const char* longName) const;
};

// Every operation, in a fixed order (a node type's id follows its place).
const std::vector<PolyOp>& polyOps();
const PolyOp* findOp(const std::string& command);

}  // namespace loom::polycmds
