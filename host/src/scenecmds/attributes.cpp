// Attribute commands: setAttr, getAttr, connectAttr, disconnectAttr, addAttr, deleteAttr, attributeQuery.
#include <map>

#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include <maya/MDistance.h>

#include "cmd/host_command.h"
#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "cmd/syntax_schema.h"
#include "dg/scene.h"
#include "scenecmds/attribute_values.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_edits.h"
#include "scenecmds/scene_names.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// Accepts string objects only, between minObjects and maxObjects; each command adds its own flags
// on top.
MSyntax plainSyntax(unsigned int minObjects = 0, unsigned int maxObjects = cmd::kUnlimitedObjects) {
  MSyntax syntax;
  syntax.setObjectType(MSyntax::kStringObjects, minObjects, maxObjects);
  return syntax;
}

// Looks up the plug and passes the lookup's own reason on as the command's error.
bool plugOrError(HostCall& call, const std::string& text, NamedPlug& plug) {
  std::string why;
  if (findPlug(text, plug, why)) return true;
  call.error(why);
  return false;
}

// --- setAttr --------------------------------------------------------------------------------------------

// "node.attr[2:4]": several elements in one line, the values shared out evenly in order.
bool splitElementRange(const std::string& text, std::string& head, int& first, int& last) {
  // Only the last bracket is split, so "a.b[1].c[2:4]" keeps "a.b[1].c" as its head, with first 2
  // and last 4. A name with no colon, or with a negative or reversed range, is not a range and is
  // set as a single plug.
  if (text.empty() || text.back() != ']') return false;
  const std::size_t open = text.rfind('[');
  const std::size_t colon = text.find(':', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || colon == std::string::npos) return false;
  try {
    first = std::stoi(text.substr(open + 1, colon - open - 1));
    last = std::stoi(text.substr(colon + 1, text.size() - colon - 2));
  } catch (...) {
    return false;
  }
  head = text.substr(0, open);
  return first >= 0 && last >= first;
}

// Shares the words out evenly: six words over [2:4] give a count of 3 and 2 words each, and
// element 2 gets words 0 and 1. Every plug is looked up and snapshotted before any write, so a bad
// name changes nothing, and a failed write restores the snapshot taken of all elements.
MStatus setElementRange(HostCall& call, const std::string& head, int first, int last) {
  const std::vector<std::string> words(call.objects().begin() + 1, call.objects().end());
  const std::size_t count = static_cast<std::size_t>(last - first + 1);
  if (words.empty() || words.size() % count != 0)
    return call.error(std::to_string(words.size()) + " values cannot be shared among " + std::to_string(count) +
                      " elements of " + head);
  const std::size_t each = words.size() / count;
  const std::string type = call.args().isFlagSet("type") ? call.args().flagArgumentString("type", 0).asChar() : "";
  std::vector<NamedPlug> plugs(count);
  auto undo = std::make_shared<SnapshotUndo>();
  for (std::size_t i = 0; i < count; ++i) {
    if (!plugOrError(call, head + "[" + std::to_string(first + static_cast<int>(i)) + "]", plugs[i])) return MS::kFailure;
    // The snapshot covers the plug's whole top-level attribute.
    undo->add(*plugs[i].node, plugs[i].path.attr[0]);
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::string why;
    const std::vector<std::string> part(words.begin() + static_cast<std::ptrdiff_t>(i * each),
                                        words.begin() + static_cast<std::ptrdiff_t>((i + 1) * each));
    if (!writePlugWords(plugs[i], type, part, why)) {
      undo->before.restore();
      return call.error(why);
    }
  }
  // The after-state is taken from the same slots, so redo restores exactly what was written.
  auto after = std::make_shared<ValueSnapshot>(recapture(undo->slots));
  call.setUndo([undo] { undo->before.restore(); }, [after] { after->restore(); });
  return MS::kSuccess;
}

MStatus setAttrCommand(HostCall& call) {
  const std::vector<std::string>& objects = call.objects();
  std::string head;
  int first = 0, last = 0;
  if (splitElementRange(objects[0], head, first, last)) return setElementRange(call, head, first, last);
  NamedPlug plug;
  if (!plugOrError(call, objects[0], plug)) return MS::kFailure;
  const std::vector<std::string> words(objects.begin() + 1, objects.end());
  const std::string type = call.args().isFlagSet("type") ? call.args().flagArgumentString("type", 0).asChar() : "";
  const bool lockFlag = call.args().isFlagSet("l");
  dg::Node& node = *plug.node;
  // The lock list is copied first so that both a failed write and undo can put it back.
  auto lockedBefore = std::make_shared<std::vector<dg::PlugPath>>(node.lockedPlugs);
  auto undo = std::make_shared<SnapshotUndo>();
  // Unlocking comes before the value, locking after it: "setAttr -l 0 a.b 5" and "setAttr -l 1 a.b 5" both
  // set the value.
  const bool lock = lockFlag && call.args().flagArgumentBool("l", 0);
  // Removes only the entries equal to this exact path, walking backwards so an erase cannot skip
  // the next entry; locks on other paths stay.
  if (lockFlag && !lock) {
    auto& locked = node.lockedPlugs;
    for (std::size_t i = locked.size(); i-- > 0;)
      if (locked[i] == plug.path) locked.erase(locked.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (!words.empty()) {
    undo->add(node, plug.path.root());
    std::string why;
    if (!writePlugWords(plug, type, words, why)) {
      node.lockedPlugs = *lockedBefore;
      return call.error(why);
    }
  } else if (!lockFlag && !call.args().isFlagSet("k") && !call.args().isFlagSet("cb")) {
    return call.error("No value given for " + objects[0]);
  }
  // Locking comes after the write and adds the path only once.
  if (lock) {
    bool already = false;
    for (const dg::PlugPath& p : node.lockedPlugs) already = already || p == plug.path;
    if (!already) node.lockedPlugs.push_back(plug.path);
  }
  auto lockedAfter = std::make_shared<std::vector<dg::PlugPath>>(node.lockedPlugs);
  auto after = std::make_shared<ValueSnapshot>(recapture(undo->slots));
  // The undo and redo closures keep the node alive through this shared pointer.
  dg::NodePtr held = node.shared_from_this();
  call.setUndo(
      [held, undo, lockedBefore] {
        // Locks are cleared while the values are restored, then replaced by the list saved for
        // that state.
        held->lockedPlugs.clear();
        undo->before.restore();
        held->lockedPlugs = *lockedBefore;
      },
      [held, after, lockedAfter] {
        held->lockedPlugs.clear();
        after->restore();
        held->lockedPlugs = *lockedAfter;
      });
  return MS::kSuccess;
}

// --- getAttr --------------------------------------------------------------------------------------------

// A mesh's points read as attributes: "pCube1.vtx[3]", "pCubeShape1.vt[0:2]", "pCube1.vtx" (all of them).
// vtx gives where the vertices are (tweaks included), vt (vrts) the shape's own positions without its pnts
// tweaks; object space, in the scene unit.
struct MeshPointsPlug {
  dg::Node* shape = nullptr;
  // True for vtx (output points with tweaks); false for vt and vrts.
  bool tweaked = true;
  // Set when no index, "*" or ":" is given: every vertex.
  bool whole = false;
  // first and last are an inclusive vertex range; a single index gives first == last.
  int first = 0;
  int last = 0;
};

// Parses names such as "pCube1.vtx[2:5]": whole false, first 2, last 5, tweaked true. Returns
// false for anything that is not a mesh points name, so the caller falls back to plug lookup.
bool meshPointsPlug(const std::string& text, MeshPointsPlug& out) {
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return false;
  std::string attr = text.substr(dot + 1);
  std::string index;
  if (const std::size_t open = attr.find('['); open != std::string::npos) {
    if (attr.back() != ']') return false;
    index = attr.substr(open + 1, attr.size() - open - 2);
    attr = attr.substr(0, open);
  }
  if (attr != "vtx" && attr != "vt" && attr != "vrts") return false;
  dg::Node* node = findNode(text.substr(0, dot));
  out.shape = node ? shapeOf(*node, MFn::kMesh) : nullptr;
  // A transform is taken through its mesh shape unless the transform itself has an attribute by
  // that name; that attribute is then read as a normal plug.
  if (!out.shape || (node != out.shape && node->findAttribute(attr))) return false;
  out.tweaked = attr == "vtx";
  out.whole = index.empty() || index == "*" || index == ":";
  if (out.whole) return true;
  const std::size_t colon = index.find(':');
  try {
    std::size_t used = 0;
    out.first = std::stoi(index, &used);
    out.last = colon == std::string::npos ? out.first : std::stoi(index.substr(colon + 1));
    // A single index must use every character: "3x" is rejected.
    if (colon == std::string::npos && used != index.size()) return false;
  } catch (...) {
    return false;
  }
  return true;
}

MStatus getMeshPoints(HostCall& call, const MeshPointsPlug& plug) {
  auto m = dg::shapeOutputMesh(*plug.shape);
  if (!m) return call.error("No mesh in " + plug.shape->name);
  const int first = plug.whole ? 0 : plug.first;
  // The range is checked after whole expands it: on a mesh with 8 vertices, [6:9] fails.
  const int last = plug.whole ? m->numVertices() - 1 : plug.last;
  if (first < 0 || last < first || last >= m->numVertices())
    return call.error("Vertex index out of range: " + call.objects()[0] + " (the mesh has " +
                      std::to_string(m->numVertices()) + " vertices)");
  // -s answers the vertex count of the range: [2:4] gives 3.
  if (call.args().isFlagSet("s")) {
    call.setResult(mel::Value(last - first + 1));
    return MS::kSuccess;
  }
  // Factor from centimetres to UI units: 10 when the UI is in millimetres, so 3 cm reads as 30.
  const double ui = 1.0 / MDistance(1.0, MDistance::uiUnit()).as(MDistance::kCentimeters);
  const dg::Attribute* pnts = dg::builtins().pnts;
  // For vt and vrts the pnts tweaks are evaluated and subtracted from each output point; vtx uses
  // the output points as they are.
  const dg::PlugData* tweaks = plug.tweaked ? nullptr : dg::evaluate(*plug.shape, dg::pathOf(pnts));
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(last - first + 1) * 3);
  for (int v = first; v <= last; ++v) {
    const mesh::Vec3f& p = m->point(v);
    double xyz[3] = {p.x, p.y, p.z};
    if (tweaks) {
      auto at = tweaks->elements.find(v);
      // A vertex with no tweak element keeps all three components; one with fewer than three tweak
      // children keeps the components that have none.
      for (int i = 0; at != tweaks->elements.end() && i < 3 && i < static_cast<int>(at->second.children.size()); ++i)
        xyz[i] -= dg::numberOf(&at->second.children[static_cast<std::size_t>(i)], *pnts->children[static_cast<std::size_t>(i)]);
    }
    out.insert(out.end(), {xyz[0] * ui, xyz[1] * ui, xyz[2] * ui});
  }
  call.setResult(mel::Value(out));
  return MS::kSuccess;
}

MStatus getAttrCommand(HostCall& call) {
  MeshPointsPlug points;
  // Mesh point names are tried before the normal plug lookup.
  if (meshPointsPlug(call.objects()[0], points)) return getMeshPoints(call, points);
  NamedPlug plug;
  if (!plugOrError(call, call.objects()[0], plug)) return MS::kFailure;
  const dg::Attribute& attr = *plug.leaf();
  if (call.args().isFlagSet("type")) {
    call.setResult(mel::Value(attributeTypeName(attr)));
    return MS::kSuccess;
  }
  if (call.args().isFlagSet("s")) {
    const dg::PlugData* data = dg::evaluate(*plug.node, plug.path);
    int size = 1;
    // -s gives 1 for a single plug and the element count for a whole array, 0 when there is no
    // data.
    if (attr.array && plug.path.leafIndex() < 0) size = data ? static_cast<int>(data->elements.size()) : 0;
    call.setResult(mel::Value(size));
    return MS::kSuccess;
  }
  if (call.args().isFlagSet("l")) {
    bool locked = plug.node->locked;
    // Reads as locked when the node is locked or the plug's path isWithin any locked path.
    for (const dg::PlugPath& p : plug.node->lockedPlugs) locked = locked || plug.path.isWithin(p);
    call.setResult(mel::Value(locked ? 1 : 0));
    return MS::kSuccess;
  }
  if (call.args().isFlagSet("k")) {
    call.setResult(mel::Value(attr.keyable ? 1 : 0));
    return MS::kSuccess;
  }
  mel::Value value;
  std::string why;
  if (!readPlugValue(plug, value, why)) return call.error(why);
  call.setResult(value);
  return MS::kSuccess;
}

// --- connectAttr, disconnectAttr ------------------------------------------------------------------------

dg::ConnectionPtr connectionInto(dg::Node& node, const dg::PlugPath& path) {
  // Returns the first connection whose destination is exactly this path, or null.
  for (const dg::ConnectionPtr& c : node.inputs)
    if (c->dstPath == path) return c;
  return nullptr;
}

MStatus connectAttrCommand(HostCall& call) {
  if (call.objects().size() != 2) return call.error("A source and a destination plug are needed");
  NamedPlug src, dst;
  if (!plugOrError(call, call.objects()[0], src) || !plugOrError(call, call.objects()[1], dst)) return MS::kFailure;
  dg::ConnectionPtr previous = connectionInto(*dst.node, dst.path);
  // Making the same connection again warns and succeeds, with no undo entry.
  if (previous && previous->src == src.node && previous->srcPath == src.path) {
    call.warning(plugName(*src.node, src.path) + " is already connected to " + plugName(*dst.node, dst.path));
    return MS::kSuccess;
  }
  const bool force = call.args().isFlagSet("f");
  // An existing input blocks the connection unless -f is given. With -f the old input is removed
  // first and restored if the new connection fails, so a failed call leaves the graph as it was.
  if (previous && !force)
    return call.error("The destination " + plugName(*dst.node, dst.path) + " is already connected");
  if (previous) dg::disconnect(*previous->src, previous->srcPath, *dst.node, dst.path);
  std::string why;
  if (!dg::connect(*src.node, src.path, *dst.node, dst.path, &why)) {
    if (previous) dg::restoreConnection(previous);
    return call.error("Cannot connect " + plugName(*src.node, src.path) + " to " + plugName(*dst.node, dst.path) +
                      (why.empty() ? "" : ": " + why));
  }
  // The new connection object is fetched after connect, so undo and redo disconnect and restore
  // that same object.
  dg::ConnectionPtr made = connectionInto(*dst.node, dst.path);
  call.setResult(mel::Value(std::string("Connected ") + plugName(*src.node, src.path) + " to " +
                            plugName(*dst.node, dst.path)));
  // Undo removes the new link and then restores the old one; redo does the reverse, in the
  // mirrored order.
  call.setUndo(
      [made, previous] {
        if (made) dg::disconnect(*made->src, made->srcPath, *made->dst, made->dstPath);
        if (previous) dg::restoreConnection(previous);
      },
      [made, previous] {
        if (previous) dg::disconnect(*previous->src, previous->srcPath, *previous->dst, previous->dstPath);
        if (made) dg::restoreConnection(made);
      });
  return MS::kSuccess;
}

MStatus disconnectAttrCommand(HostCall& call) {
  if (call.objects().size() != 2) return call.error("A source and a destination plug are needed");
  NamedPlug src, dst;
  if (!plugOrError(call, call.objects()[0], src) || !plugOrError(call, call.objects()[1], dst)) return MS::kFailure;
  dg::ConnectionPtr link = connectionInto(*dst.node, dst.path);
  // The destination's input must come from exactly this source node and source path.
  if (!link || link->src != src.node || link->srcPath != src.path)
    return call.error(plugName(*src.node, src.path) + " is not connected to " + plugName(*dst.node, dst.path));
  dg::disconnect(*src.node, src.path, *dst.node, dst.path);
  // The removed connection object is kept, so undo restores the same link and redo removes it
  // again.
  call.setUndo([link] { dg::restoreConnection(link); },
               [link] { dg::disconnect(*link->src, link->srcPath, *link->dst, link->dstPath); });
  return MS::kSuccess;
}

// --- addAttr, deleteAttr --------------------------------------------------------------------------------

// Compounds wait for their children: the compound joins the node once it has as many as -nc asked for.
struct PendingCompound {
  // Held weakly so a pending entry does not keep its node alive; once the node is gone, the entry
  // no longer matches.
  std::weak_ptr<dg::Node> node;
  dg::AttributePtr attr;
  std::size_t expected = 0;
};
// Pending compounds, keyed by "nodeName.longName" and kept across commands until their last child
// arrives.
std::map<std::string, PendingCompound>& pendingCompounds() {
  static std::map<std::string, PendingCompound> pending;
  return pending;
}

// Every type listed here is built as a plain compound from children added later with -p.
bool isCompoundType(const std::string& type) {
  return type == "compound" || type == "double3" || type == "float3" || type == "double2" || type == "float2" ||
         type == "long2" || type == "long3";
}

// Numeric and unit types take dv as their default, and enum takes dv as its default field value.
// ok is false for any other type name.
MObject makeNumeric(const std::string& ln, const std::string& sn, const std::string& type, double dv, bool& ok) {
  ok = true;
  static const std::map<std::string, MFnNumericData::Type> numeric = {
      {"bool", MFnNumericData::kBoolean}, {"byte", MFnNumericData::kByte},   {"char", MFnNumericData::kChar},
      {"short", MFnNumericData::kShort},  {"long", MFnNumericData::kLong},   {"float", MFnNumericData::kFloat},
      {"double", MFnNumericData::kDouble}, {"float2", MFnNumericData::k2Float}, {"float3", MFnNumericData::k3Float},
      {"double2", MFnNumericData::k2Double}, {"double3", MFnNumericData::k3Double}, {"long2", MFnNumericData::k2Long},
      {"long3", MFnNumericData::k3Long}};
  auto it = numeric.find(type);
  if (it != numeric.end()) {
    MFnNumericAttribute fn;
    return fn.create(ln.c_str(), sn.c_str(), it->second, dv);
  }
  if (type == "doubleLinear" || type == "doubleAngle" || type == "time") {
    MFnUnitAttribute fn;
    const auto unit = type == "doubleLinear"  ? MFnUnitAttribute::kDistance
                      : type == "doubleAngle" ? MFnUnitAttribute::kAngle
                                              : MFnUnitAttribute::kTime;
    return fn.create(ln.c_str(), sn.c_str(), unit, dv);
  }
  if (type == "message") return MFnMessageAttribute().create(ln.c_str(), sn.c_str());
  if (type == "matrix") return MFnMatrixAttribute().create(ln.c_str(), sn.c_str(), MFnMatrixAttribute::kDouble);
  if (type == "compound") return MFnCompoundAttribute().create(ln.c_str(), sn.c_str());
  if (type == "enum") return MFnEnumAttribute().create(ln.c_str(), sn.c_str(), static_cast<short>(dv));
  ok = false;
  return MObject();
}

// Makes a typed data attribute for the listed type names; ok is false for any other name.
MObject makeTyped(const std::string& ln, const std::string& sn, const std::string& type, bool& ok) {
  static const std::map<std::string, MFnData::Type> typed = {
      {"string", MFnData::kString},        {"doubleArray", MFnData::kDoubleArray}, {"Int32Array", MFnData::kIntArray},
      {"pointArray", MFnData::kPointArray}, {"mesh", MFnData::kMesh},               {"matrix", MFnData::kMatrix},
      {"stringArray", MFnData::kStringArray}, {"vectorArray", MFnData::kVectorArray}};
  auto it = typed.find(type);
  ok = it != typed.end();
  if (!ok) return MObject();
  return MFnTypedAttribute().create(ln.c_str(), sn.c_str(), it->second);
}

MStatus addAttrCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  std::vector<std::string> names = call.objects();
  if (names.empty()) return call.error("No object given");
  if (!args.isFlagSet("ln") && !args.isFlagSet("sn")) return call.error("A -longName or -shortName is needed");
  std::string ln = args.isFlagSet("ln") ? args.flagArgumentString("ln", 0).asChar() : "";
  std::string sn = args.isFlagSet("sn") ? args.flagArgumentString("sn", 0).asChar() : "";
  // One name fills in the other: -ln foo alone also gives the short name foo.
  if (ln.empty()) ln = sn;
  if (sn.empty()) sn = ln;
  if (!dg::isValidNodeName(ln) || !dg::isValidNodeName(sn)) return call.error("Invalid attribute name: " + ln);
  dg::Node* node = findNode(names[0]);
  if (!node) return call.error("No object matches name: " + names[0]);
  // Both names are checked against the node's existing attributes.
  if (node->findAttribute(ln) || node->findAttribute(sn))
    return call.error("The node '" + node->name + "' already has an attribute named " + ln);
  const bool typed = args.isFlagSet("dt");
  // -dt wins over -at; with neither, the type is "double".
  const std::string type = typed ? args.flagArgumentString("dt", 0).asChar()
                                 : (args.isFlagSet("at") ? args.flagArgumentString("at", 0).asChar() : "double");
  const double dv = args.isFlagSet("dv") ? args.flagArgumentDouble("dv", 0) : 0.0;
  bool ok = false;
  MObject object = typed                  ? makeTyped(ln, sn, type, ok)
                   : isCompoundType(type) ? makeNumeric(ln, sn, "compound", dv, ok)
                                          : makeNumeric(ln, sn, type, dv, ok);
  if (!ok) return call.error("Unknown attribute type: " + type);
  dg::Attribute* attr = dg::attributeOf(object);
  if (!attr) return call.error("Cannot make the attribute " + ln);
  // The comma expression sets both the flag and the limit.
  if (args.isFlagSet("min")) attr->hasMin = true, attr->minValue = args.flagArgumentDouble("min", 0);
  if (args.isFlagSet("max")) attr->hasMax = true, attr->maxValue = args.flagArgumentDouble("max", 0);
  if (args.isFlagSet("k")) attr->keyable = args.flagArgumentBool("k", 0);
  if (args.isFlagSet("h")) attr->hidden = args.flagArgumentBool("h", 0);
  if (args.isFlagSet("m")) attr->array = true;
  // Fields are split on ':', and "=n" resets the running value: "a:b=5:c" gives a 0, b 5, c 6. An
  // empty field, as in "a::b", is skipped without using up a value.
  if (args.isFlagSet("en")) {
    MFnEnumAttribute fn(object);
    std::string fields = args.flagArgumentString("en", 0).asChar();
    short value = 0;
    std::size_t start = 0;
    while (start <= fields.size()) {
      std::size_t end = fields.find(':', start);
      if (end == std::string::npos) end = fields.size();
      std::string field = fields.substr(start, end - start);
      const std::size_t eq = field.find('=');
      if (eq != std::string::npos) {
        value = static_cast<short>(std::atoi(field.c_str() + eq + 1));
        field = field.substr(0, eq);
      }
      if (!field.empty()) fn.addField(field.c_str(), value++);
      start = end + 1;
    }
  }
  dg::AttributePtr shared = attr->shared_from_this();
  auto& pending = pendingCompounds();
  // A -p child joins its pending parent. Until the parent has the expected number of children, the
  // call succeeds with nothing added to the node and no undo entry.
  if (args.isFlagSet("p")) {
    const std::string parentName = args.flagArgumentString("p", 0).asChar();
    auto it = pending.find(node->name + "." + parentName);
    if (it == pending.end() || it->second.node.lock().get() != node)
      return call.error("No compound attribute " + parentName + " waiting for children on " + node->name);
    it->second.attr->addChild(shared);
    if (it->second.attr->children.size() < it->second.expected) return MS::kSuccess;
    // Once the last child arrives, the whole compound is what gets added to the node below.
    shared = it->second.attr;
    pending.erase(it);
  } else if (isCompoundType(type)) {
    // The host's compounds are built from children added afterwards with -p.
    const std::size_t expected = args.isFlagSet("nc") ? static_cast<std::size_t>(args.flagArgumentInt("nc", 0))
                                                      : (type.back() == '2' ? 2u : 3u);
    // Declaring the same name again replaces the pending entry.
    pending[node->name + "." + ln] = PendingCompound{node->shared_from_this(), shared, expected};
    return MS::kSuccess;
  }
  if (!dg::addDynamicAttribute(*node, shared)) return call.error("Cannot add the attribute " + ln + " to " + node->name);
  dg::NodePtr held = node->shared_from_this();
  auto record = std::make_shared<dg::RemovedAttribute>();
  // Undo removes the attribute into record; redo puts it back from that same record.
  call.setUndo([held, shared, record] { dg::removeDynamicAttribute(*held, shared.get(), *record); },
               [held, record] { dg::undoRemoveAttribute(*held, *record); });
  return MS::kSuccess;
}

MStatus deleteAttrCommand(HostCall& call) {
  std::vector<std::string> objects = call.objects();
  std::string text;
  if (call.args().isFlagSet("at")) {
    if (objects.empty()) return call.error("No object given");
    // With -at, the attribute is named separately: "deleteAttr -at foo pCube1" becomes
    // "pCube1.foo".
    text = objects[0] + "." + call.args().flagArgumentString("at", 0).asChar();
  } else {
    if (objects.empty()) return call.error("No attribute given");
    text = objects[0];
  }
  NamedPlug plug;
  if (!plugOrError(call, text, plug)) return MS::kFailure;
  // Only the top-level attribute of the named plug is checked and removed, even when the name
  // points to a child or an element.
  dg::Attribute* attr = const_cast<dg::Attribute*>(plug.path.attr[0]);
  if (!attr->dynamic) return call.error("The attribute " + text + " is not a dynamic attribute and cannot be deleted");
  dg::NodePtr held = plug.node->shared_from_this();
  auto record = std::make_shared<dg::RemovedAttribute>();
  if (!dg::removeDynamicAttribute(*held, attr, *record)) return call.error("Cannot delete " + text);
  // Taken from the record so that redo removes the same attribute object that undo put back.
  dg::AttributePtr shared = record->attr;
  call.setUndo([held, record] { dg::undoRemoveAttribute(*held, *record); },
               [held, shared, record] { dg::removeDynamicAttribute(*held, shared.get(), *record); });
  return MS::kSuccess;
}

// --- attributeQuery -------------------------------------------------------------------------------------

MStatus attributeQueryCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  if (!args.isFlagSet("n")) return call.error("A -node is needed");
  const std::string nodeName = args.flagArgumentString("n", 0).asChar();
  dg::Node* node = findNode(nodeName);
  if (!node) return call.error("No object matches name: " + nodeName);
  const std::string attrName = call.objects()[0];
  const dg::Attribute* attr = node->findAttribute(attrName);
  // -ex answers 0 for a missing attribute instead of failing; every other query needs the
  // attribute. Only the first flag in this chain is answered.
  if (args.isFlagSet("ex")) {
    call.setResult(mel::Value(attr ? 1 : 0));
    return MS::kSuccess;
  }
  if (!attr) return call.error("No attribute '" + attrName + "' on node '" + nodeName + "'");
  if (args.isFlagSet("at")) call.setResult(mel::Value(attributeTypeName(*attr)));
  else if (args.isFlagSet("ln")) call.setResult(mel::Value(attr->longName));
  else if (args.isFlagSet("sn")) call.setResult(mel::Value(attr->shortName));
  else if (args.isFlagSet("m")) call.setResult(mel::Value(attr->array ? 1 : 0));
  else if (args.isFlagSet("k")) call.setResult(mel::Value(attr->keyable ? 1 : 0));
  else if (args.isFlagSet("h")) call.setResult(mel::Value(attr->hidden ? 1 : 0));
  else if (args.isFlagSet("w")) call.setResult(mel::Value(attr->writable ? 1 : 0));
  else if (args.isFlagSet("nc")) call.setResult(mel::Value(static_cast<int>(attr->children.size())));
  else if (args.isFlagSet("lc")) {
    std::vector<std::string> children;
    for (const auto& c : attr->children) children.push_back(c->longName);
    call.setResult(mel::Value(children));
  } else if (args.isFlagSet("lp")) {
    // Answers a one-name list for a child attribute and an empty list for a top-level one.
    call.setResult(attr->parent ? mel::Value(std::vector<std::string>{attr->parent->longName})
                                : mel::Value(std::vector<std::string>{}));
  } else if (args.isFlagSet("min") || args.isFlagSet("max")) {
    const bool min = args.isFlagSet("min");
    // When both -min and -max are given, the minimum is answered; a limit that was never set is an
    // error.
    if (!(min ? attr->hasMin : attr->hasMax)) return call.error(attrName + " has no " + (min ? "minimum" : "maximum"));
    call.setResult(mel::Value(std::vector<double>{min ? attr->minValue : attr->maxValue}));
  } else {
    return call.error("Nothing to query");
  }
  return MS::kSuccess;
}

}  // namespace

void installAttributeCommands(cmd::CommandRegistry& registry) {
  // setAttr needs at least one object, the plug; any further objects are the value words.
  MSyntax set = plainSyntax(1);
  set.addFlag("type", "type", MSyntax::kString);
  set.addFlag("l", "lock", MSyntax::kBoolean);
  set.addFlag("k", "keyable", MSyntax::kBoolean);
  set.addFlag("cb", "channelBox", MSyntax::kBoolean);
  set.addFlag("s", "size", MSyntax::kUnsigned);
  set.addFlag("c", "clamp");
  cmd::registerHostCommand(registry, "setAttr", set, setAttrCommand);

  // getAttr takes exactly one plug or mesh points name.
  MSyntax get = plainSyntax(1, 1);
  get.addFlag("type", "type");
  get.addFlag("s", "size");
  get.addFlag("l", "lock");
  get.addFlag("k", "keyable");
  get.addFlag("sl", "silent");
  get.addFlag("x", "expandEnvironmentVariables");
  cmd::registerHostCommand(registry, "getAttr", get, getAttrCommand);

  MSyntax connect = plainSyntax(2, 2);
  connect.addFlag("f", "force");
  connect.addFlag("na", "nextAvailable");
  cmd::registerHostCommand(registry, "connectAttr", connect, connectAttrCommand);
  cmd::registerHostCommand(registry, "disconnectAttr", plainSyntax(2, 2), disconnectAttrCommand);

  MSyntax add = plainSyntax();
  add.addFlag("ln", "longName", MSyntax::kString);
  add.addFlag("sn", "shortName", MSyntax::kString);
  add.addFlag("at", "attributeType", MSyntax::kString);
  add.addFlag("dt", "dataType", MSyntax::kString);
  add.addFlag("dv", "defaultValue", MSyntax::kDouble);
  add.addFlag("min", "minValue", MSyntax::kDouble);
  add.addFlag("max", "maxValue", MSyntax::kDouble);
  add.addFlag("k", "keyable", MSyntax::kBoolean);
  add.addFlag("m", "multi");
  add.addFlag("h", "hidden", MSyntax::kBoolean);
  add.addFlag("p", "parent", MSyntax::kString);
  add.addFlag("nc", "numberOfChildren", MSyntax::kUnsigned);
  add.addFlag("en", "enumName", MSyntax::kString);
  add.addFlag("s", "storable", MSyntax::kBoolean);
  add.addFlag("uac", "usedAsColor");
  cmd::registerHostCommand(registry, "addAttr", add, addAttrCommand);

  // deleteAttr takes the plug, or the node when -at names the attribute.
  MSyntax del = plainSyntax(0, 1);
  del.addFlag("at", "attribute", MSyntax::kString);
  cmd::registerHostCommand(registry, "deleteAttr", del, deleteAttrCommand);

  MSyntax query = plainSyntax(1, 1);
  query.addFlag("n", "node", MSyntax::kString);
  // The query flags take no arguments; each one only selects what attributeQuery answers.
  for (const auto& [s, l] : std::vector<std::pair<const char*, const char*>>{
           {"ex", "exists"}, {"at", "attributeType"}, {"ln", "longName"}, {"sn", "shortName"}, {"m", "multi"},
           {"k", "keyable"}, {"h", "hidden"}, {"w", "writable"}, {"nc", "numberOfChildren"}, {"lc", "listChildren"},
           {"lp", "listParent"}, {"min", "minimum"}, {"max", "maximum"}})
    query.addFlag(s, l);
  cmd::registerHostCommand(registry, "attributeQuery", query, attributeQueryCommand);
}

}  // namespace loom::scenecmds
