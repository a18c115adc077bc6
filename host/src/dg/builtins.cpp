// The built-in node types. Each is an MPxNode subclass registered like a plug-in type, with its attributes
// made through the attribute function sets; the DAG matrices are computed by the graph itself (see
// computeDagAttribute), so that plug-in shapes get them too.
#include "dg/builtins.h"

#include <algorithm>

#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MTransformationMatrix.h>

#include "dg/scene.h"

namespace loom::dg {

namespace {

// Filled in while each built-in type initializes; builtins(), mutableBuiltins() and the matrix
// code below read it. A field stays null until its type has been initialized.
BuiltinAttributes gBuiltins;

Attribute* raw(const MObject& o) { return attributeOf(o); }

// Returns the attribute it is given, so that a create call can be wrapped and its result kept in
// one step.
MObject add(const MObject& attr) {
  MPxNode::addAttribute(attr);
  return attr;
}

void affects(const MObject& from, const MObject& to) { MPxNode::attributeAffects(from, to); }

// The attribute is created first and only then made keyable, because the function set acts on the
// attribute it last created.
MObject numeric(const char* longName, const char* shortName, MFnNumericData::Type type, double value,
                bool keyable = false) {
  MFnNumericAttribute fn;
  MObject a = fn.create(longName, shortName, type, value);
  fn.setKeyable(keyable);
  return a;
}

// Matrix attributes here are never stored: the graph recomputes them (see computeDagAttribute), so
// only the array and writable flags vary.
MObject matrixAttr(const char* longName, const char* shortName, bool array, bool writable) {
  MFnMatrixAttribute fn;
  MObject a = fn.create(longName, shortName, MFnMatrixAttribute::kDouble);
  fn.setArray(array);
  fn.setWritable(writable);
  fn.setStorable(false);
  return a;
}

MObject meshAttr(const char* longName, const char* shortName, bool writable, bool storable) {
  MFnTypedAttribute fn;
  MObject a = fn.create(longName, shortName, MFnData::kMesh);
  fn.setWritable(writable);
  fn.setStorable(storable);
  return a;
}

// A compound of three numbers whose children are named explicitly (pnts: pntx, pnty, pntz).
MObject triple(const char* longName, const char* shortName, const char* const names[6], MFnNumericData::Type element,
               MFnUnitAttribute::Type unit = MFnUnitAttribute::kInvalid, double value = 0.0) {
  // `names` holds long/short pairs, so child i takes names[2i] and names[2i+1]. A valid unit type
  // makes unit children (translate, rotate); otherwise they are plain numbers of type `element`.
  // Every child, and the compound, is keyable.
  MObject kids[3];
  for (int i = 0; i < 3; ++i) {
    if (unit != MFnUnitAttribute::kInvalid) {
      MFnUnitAttribute fn;
      kids[i] = fn.create(names[2 * i], names[2 * i + 1], unit, value);
      fn.setKeyable(true);
    } else {
      kids[i] = numeric(names[2 * i], names[2 * i + 1], element, value, true);
    }
  }
  MFnNumericAttribute fn;
  MObject a = fn.create(longName, shortName, kids[0], kids[1], kids[2]);
  fn.setKeyable(true);
  return a;
}

// --- dependNode and dagNode -----------------------------------------------------------------------------

class DependNode : public MPxNode {
 public:
  static void* creator() { return new DependNode; }
  static MStatus initialize() {
    MFnMessageAttribute msg;
    // Sets the MPxNode statics that every type inheriting from dependNode shares, so that plug-in
    // code reading MPxNode::message or MPxNode::state finds these attributes.
    MPxNode::message = add(msg.create("message", "msg"));
    MPxNode::caching = add(numeric("caching", "cch", MFnNumericData::kBoolean, 0));
    add(numeric("frozen", "fzn", MFnNumericData::kBoolean, 0));
    MPxNode::isHistoricallyInteresting = add(numeric("isHistoricallyInteresting", "ihi", MFnNumericData::kChar, 2));
    MFnEnumAttribute en;
    // Created with default 0, so a new node starts in the field "Normal".
    MPxNode::state = add(en.create("nodeState", "nds", 0));
    en.addField("Normal", 0);
    en.addField("HasNoEffect", 1);
    en.addField("Blocking", 2);
    gBuiltins.message = raw(MPxNode::message);
    gBuiltins.nodeState = raw(MPxNode::state);
    return MS::kSuccess;
  }
};

MStatus initializeDagNode() {
  MPxNode::inheritAttributesFrom("dependNode");
  // Visibility is the only keyable one of the three flags, and it defaults to on.
  MObject visibility = add(numeric("visibility", "v", MFnNumericData::kBoolean, 1, true));
  MObject io = add(numeric("intermediateObject", "io", MFnNumericData::kBoolean, 0));
  MObject tmp = add(numeric("template", "tmp", MFnNumericData::kBoolean, 0));
  // matrix is a single value; the world and parent matrices are arrays with one element per
  // parent.
  MObject m = add(matrixAttr("matrix", "m", false, false));
  MObject wm = add(matrixAttr("worldMatrix", "wm", true, false));
  MObject wim = add(matrixAttr("worldInverseMatrix", "wim", true, false));
  MObject pm = add(matrixAttr("parentMatrix", "pm", true, false));
  MObject pim = add(matrixAttr("parentInverseMatrix", "pim", true, false));
  affects(m, wm);
  affects(m, wim);
  affects(pm, wm);
  affects(pm, wim);
  affects(pm, pim);
  // parentMatrix follows the DAG parent rather than a connection; it is an output all the same.
  TypeRegistry::instance().initializing()->affectedBy[raw(pm)];
  gBuiltins.visibility = raw(visibility);
  gBuiltins.intermediateObject = raw(io);
  gBuiltins.templated = raw(tmp);
  gBuiltins.matrix = raw(m);
  gBuiltins.worldMatrix = raw(wm);
  gBuiltins.worldInverseMatrix = raw(wim);
  gBuiltins.parentMatrix = raw(pm);
  gBuiltins.parentInverseMatrix = raw(pim);
  return MS::kSuccess;
}

MStatus initializeShape() { return MPxNode::inheritAttributesFrom("dagNode"); }

// --- transform ------------------------------------------------------------------------------------------

MStatus initializeTransform() {
  MPxNode::inheritAttributesFrom("dagNode");
  static const char* const tNames[6] = {"translateX", "tx", "translateY", "ty", "translateZ", "tz"};
  static const char* const rNames[6] = {"rotateX", "rx", "rotateY", "ry", "rotateZ", "rz"};
  static const char* const sNames[6] = {"scaleX", "sx", "scaleY", "sy", "scaleZ", "sz"};
  static const char* const shNames[6] = {"shearXY", "shxy", "shearXZ", "shxz", "shearYZ", "shyz"};
  MObject t = add(triple("translate", "t", tNames, MFnNumericData::kDouble, MFnUnitAttribute::kDistance));
  MObject r = add(triple("rotate", "r", rNames, MFnNumericData::kDouble, MFnUnitAttribute::kAngle));
  // Scale gets no unit type, so its children are plain doubles, and each defaults to 1.0 where the
  // other triples default to 0.
  MObject s = add(triple("scale", "s", sNames, MFnNumericData::kDouble, MFnUnitAttribute::kInvalid, 1.0));
  MObject sh = add(triple("shear", "sh", shNames, MFnNumericData::kDouble));
  MFnEnumAttribute en;
  MObject ro = add(en.create("rotateOrder", "ro", 0));
  const char* orders[6] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};
  // Each field's value equals its position in `orders`, so the stored enum number runs 0 to 5 in
  // this order.
  for (short i = 0; i < 6; ++i) en.addField(orders[i], i);
  MObject xm = add(matrixAttr("xformMatrix", "xm", false, false));
  const BuiltinAttributes& b = gBuiltins;
  // These objects wrap attributes that initializeDagNode stored in gBuiltins, so dagNode must be
  // initialized before transform.
  const MObject m(b.matrix->shared_from_this());
  const MObject wm(b.worldMatrix->shared_from_this());
  const MObject wim(b.worldInverseMatrix->shared_from_this());
  // Every transform input affects all four matrix outputs, so changing any channel or the rotate
  // order dirties them together.
  for (const MObject& in : {t, r, s, sh, ro})
    for (const MObject& out : {m, xm, wm, wim}) affects(in, out);
  gBuiltins.translate = raw(t);
  gBuiltins.rotate = raw(r);
  gBuiltins.scale = raw(s);
  gBuiltins.shear = raw(sh);
  gBuiltins.rotateOrder = raw(ro);
  gBuiltins.xformMatrix = raw(xm);
  return MS::kSuccess;
}

// --- Offsets on points (pnts on a shape, tweak on polyTweak) --------------------------------------------

// `base` moved by the float3 elements of `offsets`; `base` itself when no offset moves anything, so that
// a node that changes nothing passes its input mesh on without a copy.
std::shared_ptr<const mesh::Mesh> withOffsets(const std::shared_ptr<const mesh::Mesh>& base, const PlugData* offsets,
                                              const Attribute& arrayAttr) {
  // Nothing to move returns the input pointer itself. Testing emptiness counts the elements
  // without turning packed numbers back into the tree; the loops below walk the tree and so unpack
  // it.
  if (!base || !offsets || offsets->elements.empty()) return base;
  const int count = base->numVertices();
  auto offsetOf = [&](const PlugData& e, double out[3]) {
    bool moved = false;
    for (int k = 0; k < 3; ++k) {
      // Only the children a node has stored exist in `e.children`; a child not stored is passed to
      // numberOf as null.
      const PlugData* c = k < static_cast<int>(e.children.size()) ? &e.children[static_cast<std::size_t>(k)] : nullptr;
      out[k] = numberOf(c, *arrayAttr.children[static_cast<std::size_t>(k)]);
      moved = moved || out[k] != 0.0;
    }
    return moved;
  };
  // A first pass only checks whether any offset moves a vertex in range, so a mesh is copied only
  // when needed. Example: 4 vertices, offsets at 2 = (0,0,0) and 7 = (1,0,0): index 7 is out of
  // range, index 2 moves nothing, and `base` comes back unchanged.
  bool any = false;
  double d[3];
  for (const auto& [index, element] : offsets->elements)
    if (index < count && offsetOf(element, d)) any = true;
  if (!any) return base;
  // The second pass recomputes each offset instead of keeping the first pass's results.
  std::shared_ptr<mesh::Mesh> moved = copyMesh(*base);
  for (const auto& [index, element] : offsets->elements) {
    if (index >= count || !offsetOf(element, d)) continue;
    const mesh::Vec3f p = moved->point(index);
    // The offset is added in double and the sum narrowed to float, the mesh's point type.
    moved->setPoint(index, {static_cast<float>(static_cast<double>(p.x) + d[0]),
                            static_cast<float>(static_cast<double>(p.y) + d[1]),
                            static_cast<float>(static_cast<double>(p.z) + d[2])});
  }
  return moved;
}

std::shared_ptr<const mesh::Mesh> meshIn(Node& node, const Attribute* attr) {
  // Goes through evaluate, so the value is the one the graph gives for `attr`. The result is null
  // when that value holds no MeshData.
  const PlugData* d = evaluate(node, pathOf(attr));
  auto* data = dynamic_cast<const MeshData*>(valueOrDefault(d, *attr).data.get());
  return data ? data->mesh() : nullptr;
}

void storeMesh(Node& node, const PlugPath& path, std::shared_ptr<const mesh::Mesh> mesh, const MMatrix* world) {
  // A fresh MeshData is made on each store, never changed in place. `world`, when given, travels
  // with the mesh; only worldMesh passes one.
  auto data = std::make_shared<MeshData>();
  data->setMesh(std::move(mesh));
  if (world) {
    data->hasWorldMatrix = true;
    data->worldMatrix = *world;
  }
  PlugData* out = node.storage(path, true);
  // Marking the value set stops readers from falling back to the attribute's default.
  out->value.set = true;
  out->value.data = std::move(data);
}

// --- mesh -----------------------------------------------------------------------------------------------

class MeshShape : public MPxNode {
 public:
  static void* creator() { return new MeshShape; }
  static MStatus initialize() {
    MPxNode::inheritAttributesFrom("shape");
    MObject in = add(meshAttr("inMesh", "i", true, true));
    MObject out = add(meshAttr("outMesh", "o", false, false));
    MObject cached = add(meshAttr("cachedInMesh", "cim", true, true));
    MFnTypedAttribute fn(cached);
    fn.setHidden(true);
    static const char* const pNames[6] = {"pntx", "px", "pnty", "py", "pntz", "pz"};
    // The lambda runs at once, so the compound is made an array before add registers it.
    MObject pnts = add([&] {
      MObject a = triple("pnts", "pt", pNames, MFnNumericData::kFloat);
      MFnNumericAttribute(a).setArray(true);
      return a;
    }());
    MObject world = add([] {
      MObject a = meshAttr("worldMesh", "w", false, false);
      MFnTypedAttribute(a).setArray(true);
      return a;
    }());
    for (const MObject& src : {in, cached, pnts}) {
      affects(src, out);
      affects(src, world);
    }
    // Moving the shape changes worldMesh, but not outMesh.
    affects(MObject(gBuiltins.worldMatrix->shared_from_this()), world);
    // worldMesh is outMesh placed in the world, so that an edit stored straight into outMesh shows there too.
    affects(out, world);
    gBuiltins.inMesh = raw(in);
    gBuiltins.outMesh = raw(out);
    gBuiltins.cachedInMesh = raw(cached);
    gBuiltins.pnts = raw(pnts);
    gBuiltins.worldMesh = raw(world);
    return MS::kSuccess;
  }

  MStatus compute(const MPlug& plug, MDataBlock&) override {
    Node& node = *nodeOf(thisMObject());
    const BuiltinAttributes& b = gBuiltins;
    // Dispatch goes by the root attribute, so a request for any element of worldMesh lands in the
    // same branch.
    const Attribute* top = plug.loomPath().root();
    if (top == b.outMesh) {
      storeMesh(node, pathOf(b.outMesh), shapeOutput(node), nullptr);
      return MS::kSuccess;
    }
    if (top == b.worldMesh) {
      const MMatrix world = worldMatrixOf(node);
      // Only element 0 is written, whatever element was asked for, and it carries the first
      // instance's world matrix.
      storeMesh(node, elementPath(b.worldMesh, 0), meshIn(node, b.outMesh), &world);
      return MS::kSuccess;
    }
    // Plugs this node does not compute are left to the caller.
    return MS::kUnknownParameter;
  }

  static std::shared_ptr<const mesh::Mesh> shapeOutput(Node& node) {
    const BuiltinAttributes& b = gBuiltins;
    // The input mesh: from history, or the last one history gave (a disconnected destination keeps its
    // value), or else the shape's own geometry.
    auto base = meshIn(node, b.inMesh);
    // cachedInMesh is read only when inMesh gives no mesh and has no incoming connection; a
    // connected inMesh without a mesh stays empty.
    if (!base && !inputConnection(node, pathOf(b.inMesh))) base = meshIn(node, b.cachedInMesh);
    return withOffsets(base, evaluate(node, pathOf(b.pnts)), *b.pnts);
  }
};

// --- polyTweak and polyTweakUV --------------------------------------------------------------------------

class PolyTweak : public MPxNode {
 public:
  static void* creator() { return new PolyTweak; }
  static MStatus initialize() {
    MPxNode::inheritAttributesFrom("dependNode");
    MObject in = add(meshAttr("inputPolymesh", "ip", true, true));
    MObject out = add(meshAttr("output", "out", false, false));
    static const char* const names[6] = {"tweakX", "tx", "tweakY", "ty", "tweakZ", "tz"};
    MObject tweak = add([&] {
      MObject a = triple("tweak", "tk", names, MFnNumericData::kFloat);
      MFnNumericAttribute(a).setArray(true);
      return a;
    }());
    affects(in, out);
    affects(tweak, out);
    gBuiltins.tweakInput = raw(in);
    gBuiltins.tweakOutput = raw(out);
    gBuiltins.tweak = raw(tweak);
    return MS::kSuccess;
  }

  MStatus compute(const MPlug& plug, MDataBlock&) override {
    const BuiltinAttributes& b = gBuiltins;
    if (plug.loomPath().root() != b.tweakOutput) return MS::kUnknownParameter;
    Node& node = *nodeOf(thisMObject());
    // Reading the input and the tweaks through evaluate lets upstream nodes compute first; without
    // moving tweaks the output is the input mesh unchanged.
    const auto moved = withOffsets(meshIn(node, b.tweakInput), evaluate(node, pathOf(b.tweak)), *b.tweak);
    storeMesh(node, pathOf(b.tweakOutput), moved, nullptr);
    return MS::kSuccess;
  }
};

class PolyTweakUV : public MPxNode {
 public:
  static void* creator() { return new PolyTweakUV; }
  static MStatus initialize() {
    MPxNode::inheritAttributesFrom("dependNode");
    MObject in = add(meshAttr("inputPolymesh", "ip", true, true));
    MObject out = add(meshAttr("output", "out", false, false));
    MFnNumericAttribute fn;
    MObject u = fn.create("uvTweakU", "tu", MFnNumericData::kFloat, 0.0);
    MObject v = fn.create("uvTweakV", "tv", MFnNumericData::kFloat, 0.0);
    // The compound is made an array after creation; its two children stay scalar floats.
    MObject tweak = fn.create("uvTweak", "uvtk", u, v);
    fn.setArray(true);
    add(tweak);
    MFnTypedAttribute typed;
    MObject set = add(typed.create("uvSetName", "uvs", MFnData::kString));
    affects(in, out);
    affects(tweak, out);
    affects(set, out);
    gBuiltins.uvTweakInput = raw(in);
    gBuiltins.uvTweakOutput = raw(out);
    gBuiltins.uvTweak = raw(tweak);
    gBuiltins.uvSetName = raw(set);
    return MS::kSuccess;
  }

  MStatus compute(const MPlug& plug, MDataBlock&) override {
    const BuiltinAttributes& b = gBuiltins;
    if (plug.loomPath().root() != b.uvTweakOutput) return MS::kUnknownParameter;
    Node& node = *nodeOf(thisMObject());
    storeMesh(node, pathOf(b.uvTweakOutput), tweaked(node), nullptr);
    return MS::kSuccess;
  }

 private:
  static std::shared_ptr<const mesh::Mesh> tweaked(Node& node) {
    const BuiltinAttributes& b = gBuiltins;
    auto base = meshIn(node, b.uvTweakInput);
    const PlugData* tweaks = evaluate(node, pathOf(b.uvTweak));
    if (!base || !tweaks) return base;
    // A uvSetName holding no string data gives an empty name.
    auto* setData = dynamic_cast<const StringData*>(valueOrDefault(evaluate(node, pathOf(b.uvSetName)), *b.uvSetName).data.get());
    const std::string setName = setData ? setData->value.asChar() : "";
    const int set = base->findUvSet(setName);
    // When no UV set matches the name, the input mesh passes through unchanged.
    if (set < 0) return base;
    const mesh::UvSet& uvs = base->uvSet(set);
    // Only the UVs tweaked are gathered, and only they are checked when written: the rest of the set is
    // shared with the input until the write, which copies it once.
    std::vector<int> ids;
    std::vector<float> u, v;
    // Only a bound for the reservations: no more UVs can be tweaked than there are tweaks or UVs.
    const std::size_t most = std::min(tweaks->elements.size(), uvs.u.size());
    ids.reserve(most);
    u.reserve(most);
    v.reserve(most);
    auto add = [&](int index, double du, double dv) {
      // Out-of-range indices and tweaks of (0,0) are dropped. Example: with 4 UVs, a tweak at
      // index 5 is skipped, as is (0,0) at index 1, while (0.1,0) at index 2 stores u[2]+0.1 and
      // v[2].
      if (index < 0 || index >= uvs.numUvs() || (du == 0.0 && dv == 0.0)) return;
      ids.push_back(index);
      u.push_back(uvs.u[static_cast<std::size_t>(index)] + static_cast<float>(du));
      v.push_back(uvs.v[static_cast<std::size_t>(index)] + static_cast<float>(dv));
    };
    // packed() reads the packed numbers without turning them into the tree, unlike iterating the
    // elements as the tree branch does.
    if (const PackedNumbers* packed = tweaks->elements.packed()) {
      // An array written whole: its numbers read as they lie, in pairs; element k of a dense one tweaks UV k.
      if (packed->width == 2 && packed->dense()) {
        // Element k lies at values[2k] and values[2k+1]; the count is cut to the UV count so no
        // index runs past the set.
        const std::size_t count = std::min(packed->count, uvs.u.size());
        const double* pairs = packed->values.data();
        for (std::size_t k = 0; k < count; ++k) add(static_cast<int>(k), pairs[2 * k], pairs[2 * k + 1]);
      } else {
        // The width test in the loop condition makes the loop run zero times for any packing that
        // is not two numbers per element.
        for (std::size_t k = 0; k < packed->count && packed->width == 2; ++k)
          add(packed->indexAt(k), packed->values[2 * k], packed->values[2 * k + 1]);
      }
    } else {
      for (const auto& [index, element] : tweaks->elements) {
        // A child with no storage at all reads as 0.0 here, not through numberOf; a stored child
        // goes through numberOf with the child attribute.
        const double du = element.children.empty() ? 0.0 : numberOf(&element.children[0], *b.uvTweak->children[0]);
        const double dv = element.children.size() < 2 ? 0.0 : numberOf(&element.children[1], *b.uvTweak->children[1]);
        add(index, du, dv);
      }
    }
    // No effective tweak returns the input pointer, so the mesh is not copied.
    if (ids.empty()) return base;
    std::shared_ptr<mesh::Mesh> out = copyMesh(*base);
    // A tweak that leaves a UV infinite is refused whole: the set stays as the input has it.
    out->moveUvs(uvs.name, ids, u, v);
    return out;
  }
};

// --- Simple shapes --------------------------------------------------------------------------------------

class LocatorShape : public MPxLocatorNode {
 public:
  static void* creator() { return new LocatorShape; }
};

MStatus initializeCamera() {
  MPxNode::inheritAttributesFrom("shape");
  add(numeric("orthographic", "o", MFnNumericData::kBoolean, 0));
  add(numeric("orthographicWidth", "ow", MFnNumericData::kDouble, 30.0));
  add(numeric("focalLength", "fl", MFnNumericData::kDouble, 35.0));
  add(numeric("horizontalFilmAperture", "hfa", MFnNumericData::kDouble, 1.41732));
  add(numeric("verticalFilmAperture", "vfa", MFnNumericData::kDouble, 0.94488));
  add(numeric("nearClipPlane", "ncp", MFnNumericData::kDouble, 0.1));
  add(numeric("farClipPlane", "fcp", MFnNumericData::kDouble, 10000.0));
  add(numeric("centerOfInterest", "coi", MFnNumericData::kDouble, 5.0));
  return MS::kSuccess;
}

MStatus initializeObjectSet() {
  MPxNode::inheritAttributesFrom("dependNode");
  MFnMessageAttribute fn;
  // objectSet and shadingEngine share this initializer, so both types get the same member array.
  MObject members = fn.create("dagSetMembers", "dsm");
  fn.setArray(true);
  add(members);
  return MS::kSuccess;
}

}  // namespace

const BuiltinAttributes& builtins() {
  // Until this call the fields of gBuiltins can still be null.
  TypeRegistry::instance();  // registers the built-in types on first use
  return gBuiltins;
}

// Gives write access without going through the registry, so it does not trigger registration.
BuiltinAttributes& mutableBuiltins() { return gBuiltins; }

// Types are listed after the types they inherit from by name, and transform and mesh read
// attributes that initializeDagNode stores in gBuiltins.
void registerBuiltinTypes(TypeRegistry& r) {
  // Ids outside the range plug-ins are given.
  constexpr unsigned int kBase = 0x4C4F0000;
  const auto none = MPxNode::kDependNode;
  // dependNode, dagNode and shape are registered without a creator, and they alone have an empty
  // default name.
  r.registerBuiltin("dependNode", kBase + 1, MFn::kDependencyNode, nullptr, DependNode::initialize, none, false, false, "");
  r.registerBuiltin("dagNode", kBase + 2, MFn::kDagNode, nullptr, initializeDagNode, none, true, false, "");
  r.registerBuiltin("shape", kBase + 3, MFn::kShape, nullptr, initializeShape, none, true, true, "");
  // transform and camera get a plain DependNode creator: their attributes come from their
  // initializers, and the DAG matrices are computed by computeDagAttribute rather than by a
  // compute method.
  r.registerBuiltin("transform", kBase + 4, MFn::kTransform, DependNode::creator, initializeTransform,
                    MPxNode::kTransformNode, true, false, "transform1");
  r.registerBuiltin("mesh", kBase + 5, MFn::kMesh, MeshShape::creator, MeshShape::initialize, MPxNode::kSurfaceShape,
                    true, true, "polySurfaceShape1");
  r.registerBuiltin("locator", kBase + 6, MFn::kLocator, LocatorShape::creator, initializeShape,
                    MPxNode::kLocatorNode, true, true, "locatorShape1");
  r.registerBuiltin("camera", kBase + 7, MFn::kCamera, DependNode::creator, initializeCamera, none, true, true,
                    "cameraShape1");
  r.registerBuiltin("polyTweak", kBase + 8, MFn::kPolyTweak, PolyTweak::creator, PolyTweak::initialize, none, false,
                    false, "polyTweak1");
  r.registerBuiltin("polyTweakUV", kBase + 9, MFn::kPolyTweakUV, PolyTweakUV::creator, PolyTweakUV::initialize,
                    none, false, false, "polyTweakUV1");
  r.registerBuiltin("objectSet", kBase + 10, MFn::kSet, DependNode::creator, initializeObjectSet, MPxNode::kObjectSet,
                    false, false, "set1");
  r.registerBuiltin("shadingEngine", kBase + 11, MFn::kShadingEngine, DependNode::creator, initializeObjectSet,
                    MPxNode::kObjectSet, false, false, "shadingEngine1");
}

// --- DAG matrices ---------------------------------------------------------------------------------------

MMatrix localMatrix(Node& node) {
  // A non-transform DAG node has an identity local matrix. For a transform, matrix is read through
  // evaluate; a value with no MatrixData also reads as identity.
  if (!node.isTransform()) return MMatrix();
  const PlugData* d = evaluate(node, pathOf(gBuiltins.matrix));
  auto* m = dynamic_cast<const MatrixData*>(valueOrDefault(d, *gBuiltins.matrix).data.get());
  return m ? m->value : MMatrix();
}

MMatrix worldMatrixOf(Node& node) {
  // Only element 0 is read, which is the world matrix under the first parent.
  const PlugData* d = evaluate(node, elementPath(gBuiltins.worldMatrix, 0));
  auto* m = dynamic_cast<const MatrixData*>(valueOrDefault(d, *gBuiltins.worldMatrix).data.get());
  return m ? m->value : MMatrix();
}

namespace {

double childNumber(Node& node, const Attribute* compound, int child) {
  // Each child is evaluated as its own plug, so a connection into one channel (say translateY) is
  // honoured alone.
  const PlugData* d = evaluate(node, pathOf(compound->children[static_cast<std::size_t>(child)].get()));
  return numberOf(d, *compound->children[static_cast<std::size_t>(child)]);
}

MMatrix transformMatrix(Node& node) {
  const BuiltinAttributes& b = gBuiltins;
  double t[3], r[3], s[3], sh[3];
  for (int i = 0; i < 3; ++i) {
    t[i] = childNumber(node, b.translate, i);
    r[i] = childNumber(node, b.rotate, i);
    s[i] = childNumber(node, b.scale, i);
    sh[i] = childNumber(node, b.shear, i);
  }
  // The rotateOrder enum number, 0 to 5 in the order the fields were added.
  const int order = static_cast<int>(numberOf(evaluate(node, pathOf(b.rotateOrder)), *b.rotateOrder));
  MTransformationMatrix tm;
  tm.setScale(s, MSpace::kTransform);
  tm.setShear(sh, MSpace::kTransform);
  // The +1 steps over kInvalid, the first value of MTransformationMatrix::RotationOrder, so field
  // 0 ("xyz") maps to kXYZ.
  tm.setRotation(r, static_cast<MTransformationMatrix::RotationOrder>(order + 1));
  tm.setTranslation(MVector(t[0], t[1], t[2]), MSpace::kTransform);
  return tm.asMatrix();
}

void dropElementsFrom(Node& node, const Attribute* array, std::size_t first) {
  // The array's storage is created when absent. Finding the lower bound turns packed numbers into
  // the tree first.
  PlugData* d = node.storage(pathOf(array), true);
  // Example: a node that had three parents and now has one removes elements 1 and 2, keeping
  // element 0.
  d->elements.erase(d->elements.lower_bound(static_cast<int>(first)), d->elements.end());
}

void storeMatrix(Node& node, const PlugPath& path, const MMatrix& m) {
  PlugData* d = node.storage(path, true);
  d->value.set = true;
  // A new MatrixData replaces the old pointer instead of changing it, so anyone still holding the
  // previous data keeps it unchanged.
  d->value.data = std::make_shared<MatrixData>(m);
}

}  // namespace

// The DAG attributes every DAG node has, computed by the graph (plug-in shapes included).
bool computeDagAttribute(Node& node, const Attribute* top) {
  const BuiltinAttributes& b = gBuiltins;
  // Returns false when the node is not DAG or `top` is none of the attributes below.
  if (!node.isDag()) return false;
  // matrix and xformMatrix are stored together whichever was asked for; a non-transform DAG node
  // gets an identity matrix and no xformMatrix.
  if (top == b.matrix || top == b.xformMatrix) {
    const MMatrix m = node.isTransform() ? transformMatrix(node) : MMatrix();
    storeMatrix(node, pathOf(b.matrix), m);
    if (node.isTransform()) storeMatrix(node, pathOf(b.xformMatrix), m);
    return true;
  }
  if (top == b.parentMatrix || top == b.parentInverseMatrix) {
    // One element per parent (instance); the world's is the identity. Elements of parents gone are dropped.
    const std::size_t count = std::max<std::size_t>(1, node.parents.size());
    dropElementsFrom(node, b.parentMatrix, count);
    dropElementsFrom(node, b.parentInverseMatrix, count);
    for (std::size_t i = 0; i < count; ++i) {
      // Each parent contributes its own first world matrix, element 0.
      const MMatrix pm = i < node.parents.size() ? worldMatrixOf(*node.parents[i]) : MMatrix();
      storeMatrix(node, elementPath(b.parentMatrix, static_cast<int>(i)), pm);
      storeMatrix(node, elementPath(b.parentInverseMatrix, static_cast<int>(i)), pm.inverse());
    }
    return true;
  }
  if (top == b.worldMatrix || top == b.worldInverseMatrix) {
    const MMatrix local = localMatrix(node);
    const std::size_t count = std::max<std::size_t>(1, node.parents.size());
    dropElementsFrom(node, b.worldMatrix, count);
    dropElementsFrom(node, b.worldInverseMatrix, count);
    for (std::size_t i = 0; i < count; ++i) {
      const PlugData* d = evaluate(node, elementPath(b.parentMatrix, static_cast<int>(i)));
      auto* pm = dynamic_cast<const MatrixData*>(valueOrDefault(d, *b.parentMatrix).data.get());
      // The local matrix comes first in the product, so it is applied before the parent's.
      // Example: local translate (1,0,0) under a parent at (0,2,0) gives world translate (1,2,0).
      const MMatrix world = local * (pm ? pm->value : MMatrix());
      storeMatrix(node, elementPath(b.worldMatrix, static_cast<int>(i)), world);
      storeMatrix(node, elementPath(b.worldInverseMatrix, static_cast<int>(i)), world.inverse());
    }
    return true;
  }
  return false;
}

}  // namespace loom::dg
