// Primitive commands: polyCube, polyPlane, polySphere, polyCylinder, polyTorus. Each makes a transform and
// a mesh shape (pCube1 / pCubeShape1) and, with construction history on, a node of the primitive's type
// (polyCube1) whose output feeds the shape's inMesh and which rebuilds the mesh when its attributes change.
#include <cmath>

#include <maya/MDistance.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MQuaternion.h>

#include "cmd/host_command.h"
#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/primitives.h"
#include "scenecmds/construction_history.h"
#include "scenecmds/new_mesh_object.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// One parameter of a primitive: the node's attribute and the command's flag.
struct Param {
  // Attribute names come first and command flags second. An empty flag, as for the plane's axis
  // parts, means the command has no flag of its own for that parameter, and the loops at 351 and
  // 392 skip it.
  const char* longName;
  const char* shortName;
  const char* flag;
  const char* flagLong;
  // Linear values become distance attributes, and a command-line value for them is multiplied by
  // the scene-unit-to-centimetre factor.
  bool linear;   // a length (a distance attribute, in the scene unit on the command line)
  bool integer;  // a subdivision count
  double defaultValue;
};

// The index of an entry in the table returned by primitives() is the kIndex template argument of
// its history node and type id. Reordering the table changes which node type each command uses.
struct Primitive {
  const char* command;
  const char* nodeType;
  MFn::Type apiType;
  const char* objectName;  // "pCube": transform pCube1, shape pCubeShape1
  std::vector<Param> params;
  // Builds the mesh from the parameter values (in the order of params, lengths in centimetres).
  bool (*make)(const std::vector<double>& v, mesh::Mesh& out, std::string* error);
};

// The positions in v follow the cube's params: width, height, depth, then the three subdivision
// counts. The counts are truncated to int by the casts.
bool makeCube(const std::vector<double>& v, mesh::Mesh& out, std::string* error) {
  mesh::CubeShape s;
  s.width = static_cast<float>(v[0]);
  s.height = static_cast<float>(v[1]);
  s.depth = static_cast<float>(v[2]);
  s.subdivisionsWidth = static_cast<int>(v[3]);
  s.subdivisionsHeight = static_cast<int>(v[4]);
  s.subdivisionsDepth = static_cast<int>(v[5]);
  return mesh::makeCube(s, out, error);
}

// v[4..6] is the axis (axisX, axisY, axisZ) the plane should face.
bool makePlane(const std::vector<double>& v, mesh::Mesh& out, std::string* error) {
  mesh::PlaneShape s;
  s.width = static_cast<float>(v[0]);
  s.height = static_cast<float>(v[1]);
  s.subdivisionsWidth = static_cast<int>(v[2]);
  s.subdivisionsHeight = static_cast<int>(v[3]);
  if (!mesh::makePlane(s, out, error)) return false;
  // The kernel's plane faces +Y; turn it to face the axis asked for.
  MVector axis(v[4], v[5], v[6]);
  // With error null, as from compute, this still returns false but writes no message.
  if (axis.length() < 1e-12) return error && (*error = "The plane's axis is a zero vector", false);
  axis.normalize();
  // An axis already at +Y needs no turn. This is the case for the default axis (0, 1, 0).
  if ((axis - MVector(0, 1, 0)).length() < 1e-12) return true;
  // The quaternion turns +Y onto the axis. For example, -ax 0 0 2 normalizes to (0, 0, 1), and
  // each point is rotated 90 degrees about X so the plane faces +Z.
  const MMatrix turn = MQuaternion(MVector(0, 1, 0), axis).asMatrix();
  // The points are copied out, transformed, and written back with setPoints.
  std::vector<mesh::Vec3f> points = out.points();
  for (mesh::Vec3f& p : points) {
    const MPoint q = MPoint(p.x, p.y, p.z) * turn;
    p = {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)};
  }
  out.setPoints(points);
  return true;
}

bool makeSphere(const std::vector<double>& v, mesh::Mesh& out, std::string* error) {
  mesh::SphereShape s;
  s.radius = static_cast<float>(v[0]);
  s.subdivisionsAxis = static_cast<int>(v[1]);
  s.subdivisionsHeight = static_cast<int>(v[2]);
  return mesh::makeSphere(s, out, error);
}

// The kernel cylinder is always built with caps on.
bool makeCylinder(const std::vector<double>& v, mesh::Mesh& out, std::string* error) {
  mesh::CylinderShape s;
  s.radius = static_cast<float>(v[0]);
  s.height = static_cast<float>(v[1]);
  s.subdivisionsAxis = static_cast<int>(v[2]);
  s.subdivisionsHeight = static_cast<int>(v[3]);
  s.caps = true;
  return mesh::makeCylinder(s, out, error);
}

bool makeTorus(const std::vector<double>& v, mesh::Mesh& out, std::string* error) {
  mesh::TorusShape s;
  s.radius = static_cast<float>(v[0]);
  s.sectionRadius = static_cast<float>(v[1]);
  s.subdivisionsAxis = static_cast<int>(v[2]);
  s.subdivisionsHeight = static_cast<int>(v[3]);
  return mesh::makeTorus(s, out, error);
}

// The table is a function-local static built on first call and kept for the program's life. Its
// five entries match the five calls in registerPrimitiveTypes. Defaults are in centimetres for
// lengths.
const std::vector<Primitive>& primitives() {
  static const std::vector<Primitive> table = {
      {"polyCube", "polyCube", MFn::kPolyCube, "pCube",
       {{"width", "w", "w", "width", true, false, 1},
        {"height", "h", "h", "height", true, false, 1},
        {"depth", "d", "d", "depth", true, false, 1},
        {"subdivisionsWidth", "sw", "sx", "subdivisionsX", false, true, 1},
        {"subdivisionsHeight", "sh", "sy", "subdivisionsY", false, true, 1},
        {"subdivisionsDepth", "sd", "sz", "subdivisionsZ", false, true, 1}},
       makeCube},
      {"polyPlane", "polyPlane", MFn::kPolyPlane, "pPlane",
       {{"width", "w", "w", "width", true, false, 1},
        {"height", "h", "h", "height", true, false, 1},
        {"subdivisionsWidth", "sw", "sx", "subdivisionsX", false, true, 10},
        {"subdivisionsHeight", "sh", "sy", "subdivisionsY", false, true, 10},
        {"axisX", "axx", "", "", false, false, 0},
        {"axisY", "axy", "", "", false, false, 1},
        {"axisZ", "axz", "", "", false, false, 0}},
       makePlane},
      {"polySphere", "polySphere", MFn::kPolySphere, "pSphere",
       {{"radius", "r", "r", "radius", true, false, 1},
        {"subdivisionsAxis", "sa", "sx", "subdivisionsX", false, true, 20},
        {"subdivisionsHeight", "sh", "sy", "subdivisionsY", false, true, 20}},
       makeSphere},
      {"polyCylinder", "polyCylinder", MFn::kPolyCylinder, "pCylinder",
       {{"radius", "r", "r", "radius", true, false, 1},
        {"height", "h", "h", "height", true, false, 2},
        {"subdivisionsAxis", "sa", "sx", "subdivisionsX", false, true, 20},
        {"subdivisionsHeight", "sh", "sy", "subdivisionsY", false, true, 1},
        {"subdivisionsCaps", "sc", "sc", "subdivisionsCaps", false, true, 0}},
       makeCylinder},
      {"polyTorus", "polyTorus", MFn::kPolyTorus, "pTorus",
       {{"radius", "r", "r", "radius", true, false, 1},
        {"sectionRadius", "sr", "sr", "sectionRadius", true, false, 0.5},
        {"subdivisionsAxis", "sa", "sx", "subdivisionsX", false, true, 20},
        {"subdivisionsHeight", "sh", "sy", "subdivisionsY", false, true, 20}},
       makeTorus},
  };
  return table;
}

// The history node of each primitive: its parameters as attributes and the mesh they make as "output".
template <int kIndex>
class PrimitiveNode : public MPxNode {
 public:
  // The kIndex template gives each primitive its own node class with its own static creator and
  // initialize.
  static void* creator() { return new PrimitiveNode; }
  // The output is neither writable nor storable, so it only comes from compute. Each parameter is
  // declared to affect output, so changing any of them makes the next pull rebuild the mesh.
  static MStatus initialize() {
    MPxNode::inheritAttributesFrom("dependNode");
    const Primitive& p = primitives()[kIndex];
    MFnTypedAttribute typed;
    MObject out = typed.create("output", "out", MFnData::kMesh);
    typed.setWritable(false);
    typed.setStorable(false);
    MPxNode::addAttribute(out);
    for (const Param& param : p.params) {
      MObject attr;
      if (param.linear) {
        MFnUnitAttribute fn;
        // The default is passed as a plain double for a distance attribute.
        attr = fn.create(param.longName, param.shortName, MFnUnitAttribute::kDistance, param.defaultValue);
        fn.setKeyable(true);
      } else {
        MFnNumericAttribute fn;
        // Subdivision counts are kLong. The plane's axis parts are neither linear nor integer, so
        // they are kDouble.
        attr = fn.create(param.longName, param.shortName,
                         param.integer ? MFnNumericData::kLong : MFnNumericData::kDouble, param.defaultValue);
        fn.setKeyable(true);
      }
      MPxNode::addAttribute(attr);
      MPxNode::attributeAffects(attr, out);
    }
    return MS::kSuccess;
  }

  // Only the output plug is computed here; any other plug returns kUnknownParameter.
  MStatus compute(const MPlug& plug, MDataBlock&) override {
    dg::Node& node = *dg::nodeOf(thisMObject());
    const dg::Attribute* out = node.findAttribute("output");
    if (plug.loomPath().attr[0] != out) return MS::kUnknownParameter;
    const Primitive& p = primitives()[kIndex];
    std::vector<double> values;
    // The values are read in params order, so values[i] lines up with the indices the make
    // function expects.
    for (const Param& param : p.params) {
      const dg::Attribute* a = node.findAttribute(param.longName);
      values.push_back(dg::numberOf(dg::evaluate(node, dg::pathOf(a)), *a));
    }
    auto made = std::make_shared<mesh::Mesh>();
    // Parameters out of range leave the output empty rather than failing the pull.
    if (!p.make(values, *made, nullptr)) made.reset();
    auto data = std::make_shared<dg::MeshData>();
    data->setMesh(made);
    // The result is written straight into the output's plug storage and marked set.
    dg::PlugData* stored = node.storage(dg::pathOf(out), true);
    stored->value.set = true;
    stored->value.data = data;
    return MS::kSuccess;
  }
};

template <int kIndex>
void registerPrimitiveType(dg::TypeRegistry& registry) {
  const Primitive& p = primitives()[kIndex];
  // A type already in the registry is left alone, so repeated installs register nothing twice.
  if (registry.find(p.nodeType)) return;
  // The ids run from kBase to kBase + 4, one per table entry.
  constexpr unsigned int kBase = 0x4C4F0100;  // beside the scene layer's own built-in ids
  registry.registerBuiltin(p.nodeType, kBase + kIndex, p.apiType, PrimitiveNode<kIndex>::creator,
                           PrimitiveNode<kIndex>::initialize, MPxNode::kDependNode, false, false,
                           std::string(p.nodeType) + "1");
}

// The index must be a compile-time constant, so each table entry needs its own call here. A new
// primitive needs both a table entry and a call.
void registerPrimitiveTypes() {
  dg::TypeRegistry& registry = dg::TypeRegistry::instance();
  registerPrimitiveType<0>(registry);
  registerPrimitiveType<1>(registry);
  registerPrimitiveType<2>(registry);
  registerPrimitiveType<3>(registry);
  registerPrimitiveType<4>(registry);
}

// The parameters are gathered in params order. Set flags are read as int or double, and unset
// flags keep the centimetre default.
MStatus primitiveCommand(HostCall& call, const Primitive& p) {
  const MArgDatabase& args = call.args();
  // This is the number of centimetres in one scene unit. For example, in metres cm is 100, so -w 2
  // becomes 200; in centimetres cm is 1.
  const double cm = MDistance(1.0, MDistance::uiUnit()).as(MDistance::kCentimeters);
  std::vector<double> values;
  for (const Param& param : p.params) {
    double v = param.defaultValue;
    if (*param.flag && args.isFlagSet(param.flag)) {
      v = param.integer ? args.flagArgumentInt(param.flag, 0) : args.flagArgumentDouble(param.flag, 0);
      if (param.linear) v *= cm;
    }
    values.push_back(v);
  }
  // The -ax flag overwrites positions 4–6, the plane's axisX..axisZ. These are not scaled, because
  // the axis is a direction.
  if (p.nodeType == std::string("polyPlane") && args.isFlagSet("ax"))
    for (unsigned i = 0; i < 3; ++i) values[4 + i] = args.flagArgumentDouble("ax", i);
  // Check the parameters before anything is made.
  mesh::Mesh check;
  // A bad parameter is reported with the kernel's message before any node exists.
  std::string why;
  if (!p.make(values, check, &why)) return call.error(why);
  const bool history = historyWanted(args);
  // Without -n, the name is the object name plus 1, as in pCube1.
  std::string name = std::string(p.objectName) + "1";
  if (args.isFlagSet("n")) {
    name = args.flagArgumentString("n", 0).asChar();
    if (!dg::isValidNodeName(name)) return call.error("Invalid name: " + name);
  }
  // The type is null when history is off, so no history node is asked for.
  dg::NodeType* historyType = history ? dg::TypeRegistry::instance().find(p.nodeType) : nullptr;
  makeMeshObject(
      call, name, historyType,
      [&](dg::Node& node) {
        for (std::size_t i = 0; i < p.params.size(); ++i) {
          dg::Value v;
          v.set = true;
          v.number = values[i];
          dg::writeValue(node, dg::pathOf(node.findAttribute(p.params[i].longName)), v);
        }
      },
      std::make_shared<mesh::Mesh>(std::move(check)));
  return MS::kSuccess;
}

}  // namespace

// The node types are registered first, so the lookup at 369 finds them when a command runs.
void installPrimitiveCommands(cmd::CommandRegistry& registry) {
  registerPrimitiveTypes();
  for (const Primitive& p : primitives()) {
    MSyntax syntax;
    // The commands take no object arguments.
    syntax.setObjectType(MSyntax::kStringObjects, 0, 0);
    for (const Param& param : p.params) {
      if (!*param.flag) continue;
      syntax.addFlag(param.flag, param.flagLong, param.integer ? MSyntax::kLong : MSyntax::kDouble);
    }
    if (p.nodeType == std::string("polyPlane"))
      syntax.addFlag("ax", "axis", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
    syntax.addFlag("n", "name", MSyntax::kString);
    syntax.addFlag("ch", "constructionHistory", MSyntax::kBoolean);
    syntax.addFlag("cuv", "createUVs", MSyntax::kLong);
    syntax.addFlag("o", "object", MSyntax::kBoolean);
    // This pointer into the static table stays valid for as long as the registered command lives.
    const Primitive* which = &p;
    cmd::registerHostCommand(registry, p.command, syntax, [which](HostCall& call) { return primitiveCommand(call, *which); });
  }
}

}  // namespace loom::scenecmds
