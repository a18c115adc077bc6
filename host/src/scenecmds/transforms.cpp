// Transform commands: xform, move, rotate, scale, on transforms and on mesh components.
#include <algorithm>
#include <cmath>

#include <maya/MDistance.h>
#include <maya/MAngle.h>
#include <maya/MEulerRotation.h>
#include <maya/MTransformationMatrix.h>

#include "cmd/host_command.h"
#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_edits.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// Converts the user's length unit to centimetres, the unit translate values are written in; e.g.
// 2.54 when the UI unit is inches.
double cmPerUi() { return MDistance(1.0, MDistance::uiUnit()).as(MDistance::kCentimeters); }
// Converts the UI angle unit to radians, e.g. about 0.01745 for degrees.
double radiansPerUi() { return MAngle(1.0, MAngle::uiUnit()).as(MAngle::kRadians); }

// Each of the compound's three children is evaluated and turned into a number according to its own
// attribute.
MVector readTriple(dg::Node& node, const dg::Attribute* compound) {
  double v[3];
  for (int i = 0; i < 3; ++i) {
    const dg::Attribute* c = compound->children[static_cast<std::size_t>(i)].get();
    v[i] = dg::numberOf(dg::evaluate(node, dg::pathOf(c)), *c);
  }
  return MVector(v[0], v[1], v[2]);
}

// Writes all three values in one call on the compound, in x, y, z order.
void writeTriple(dg::Node& node, const dg::Attribute* compound, const MVector& v) {
  const double values[3] = {v.x, v.y, v.z};
  dg::writeNumbers(node, dg::pathOf(compound), values, 3);
}

// The first parent's world matrix, or identity for a node with no parent; used to carry
// world-space values into the node's local space.
MMatrix parentWorld(dg::Node& node) { return node.parents.empty() ? MMatrix() : dg::worldMatrixOf(*node.parents[0]); }

// Row by row, so elements 12 to 14 hold the translation row under the row-vector convention
// (points multiply as p * M).
std::vector<double> flat(const MMatrix& m) {
  std::vector<double> out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.push_back(m(r, c));
  return out;
}

// What a transform command works on: whole transforms, or vertices of mesh shapes.
struct Targets {
  std::vector<dg::Node*> transforms;
  struct Points {
    dg::Node* shape = nullptr;
    // Sorted vertex ids with no repeats, as collectTargets rebuilds them.
    std::vector<int> vertices;
  };
  std::vector<Points> points;
};

// Sorts names into whole transforms and vertex sets per mesh shape. Each component kind becomes
// vertices: vtx[i] directly, e[i] its two end vertices, f[i] its corners. Several names on one
// shape merge into one entry.
bool collectTargets(HostCall& call, const std::vector<std::string>& names, Targets& out) {
  for (const std::string& name : names) {
    ComponentRange range;
    if (splitComponent(name, range)) {
      dg::Node* object = findNode(range.object);
      dg::Node* shape = object ? shapeOf(*object, MFn::kMesh) : nullptr;
      auto m = shape ? dg::shapeOutputMesh(*shape) : nullptr;
      // call.error reports the message, and the comma expression makes the function return false.
      if (!m) return call.error("No mesh matches name: " + range.object), false;
      Targets::Points* entry = nullptr;
      for (auto& p : out.points)
        if (p.shape == shape) entry = &p;
      if (!entry) {
        out.points.push_back({shape, {}});
        entry = &out.points.back();
      }
      // A flag per vertex, seeded with what earlier names chose, keeps the list sorted and free of
      // repeats; e.g. vtx[2] followed by f[0] with corners 0,1,2,3 gives 0,1,2,3.
      std::vector<bool> chosen(static_cast<std::size_t>(m->numVertices()), false);
      for (int v : entry->vertices) chosen[static_cast<std::size_t>(v)] = true;
      // Any other kind, such as UVs, gives -1 and is refused.
      const int count = range.kind == "vtx" ? m->numVertices() : range.kind == "e" ? m->numEdges()
                        : range.kind == "f" ? m->numFaces() : -1;
      if (count < 0) return call.error("Cannot move UVs with this command: " + name), false;
      // A negative last index runs the range to the final index of its kind.
      const int last = range.last < 0 ? count - 1 : range.last;
      if (last >= count) return call.error("Component index out of range: " + name), false;
      for (int i = range.first; i <= last; ++i) {
        if (range.kind == "vtx") {
          chosen[static_cast<std::size_t>(i)] = true;
        } else if (range.kind == "e") {
          chosen[static_cast<std::size_t>(m->edgeVertex(i, 0))] = true;
          chosen[static_cast<std::size_t>(m->edgeVertex(i, 1))] = true;
        } else {
          for (int v : m->faceVertices(i)) chosen[static_cast<std::size_t>(v)] = true;
        }
      }
      entry->vertices.clear();
      for (std::size_t v = 0; v < chosen.size(); ++v)
        if (chosen[v]) entry->vertices.push_back(static_cast<int>(v));
      continue;
    }
    dg::Node* node = findNode(name);
    if (!node) return call.error("No object matches name: " + name), false;
    // Only transforms move whole; naming a shape directly is refused.
    if (!node->isTransform()) return call.error(name + " is not a transform"), false;
    out.transforms.push_back(node);
  }
  if (out.transforms.empty() && out.points.empty()) return call.error("Nothing to transform"), false;
  return true;
}

// The chosen vertices of each shape moved by a world-space function of their world position, one array of
// points per shape; false, naming the first, when a moved vertex leaves what a float holds.
template <typename Fn>
bool movedPoints(HostCall& call, const Targets& targets, Fn&& worldEdit, std::vector<std::vector<mesh::Vec3f>>& out) {
  // Each chosen vertex goes to world space through its shape's world matrix, is edited there, and
  // returns through the inverse, so the edit acts in world space whatever the parents are. Each
  // output array is a whole copy of the shape's points, with unchosen vertices unchanged, and
  // out[i] matches targets.points[i].
  for (const Targets::Points& p : targets.points) {
    auto m = dg::shapeOutputMesh(*p.shape);
    const MMatrix world = dg::worldMatrixOf(*p.shape);
    const MMatrix inverse = world.inverse();
    std::vector<mesh::Vec3f> points = m->points();
    for (int v : p.vertices) {
      const mesh::Vec3f& q = points[static_cast<std::size_t>(v)];
      const MPoint moved = worldEdit(MPoint(q.x, q.y, q.z) * world) * inverse;
      const mesh::Vec3f stored{static_cast<float>(moved.x), static_cast<float>(moved.y), static_cast<float>(moved.z)};
      // The check comes after narrowing to float, so a double beyond float's range (about 3.4e38)
      // shows up here as infinity.
      if (!std::isfinite(stored.x) || !std::isfinite(stored.y) || !std::isfinite(stored.z))
        return call.error("The new position of " + p.shape->name + ".vtx[" + std::to_string(v) +
                          "] is out of range"),
               false;
      points[static_cast<std::size_t>(v)] = stored;
    }
    out.push_back(std::move(points));
  }
  return true;
}

// Snapshots pnts and cachedInMesh before each shape's write, so undo restores both.
void writePoints(const Targets& targets, const std::vector<std::vector<mesh::Vec3f>>& points, SnapshotUndo& undo) {
  const dg::BuiltinAttributes& b = dg::builtins();
  for (std::size_t i = 0; i < targets.points.size(); ++i) {
    dg::Node& shape = *targets.points[i].shape;
    undo.add(shape, b.pnts);
    undo.add(shape, b.cachedInMesh);
    dg::setShapePoints(shape, points[i]);
  }
}

// The average world position of every chosen vertex, used as the pivot for components. With no
// vertices, e.g. when only transforms were given, it is the origin.
MPoint pointsCentre(const Targets& targets) {
  MPoint sum(0, 0, 0);
  int n = 0;
  for (const Targets::Points& p : targets.points) {
    auto m = dg::shapeOutputMesh(*p.shape);
    const MMatrix world = dg::worldMatrixOf(*p.shape);
    for (int v : p.vertices) {
      const mesh::Vec3f& q = m->point(v);
      const MPoint w = MPoint(q.x, q.y, q.z) * world;
      sum.x += w.x;
      sum.y += w.y;
      sum.z += w.z;
      ++n;
    }
  }
  return n ? MPoint(sum.x / n, sum.y / n, sum.z / n) : sum;
}

// Captures the after-state of the same slots once the writes are done; undo restores the
// before-state and redo restores the captured after-state, so redo recomputes nothing.
void finishUndo(HostCall& call, const std::shared_ptr<SnapshotUndo>& undo) {
  auto after = std::make_shared<ValueSnapshot>(recapture(undo->slots));
  call.setUndo([undo] { undo->before.restore(); }, [after] { after->restore(); });
}

// Splits "move 1 2 3 obj..." into the numbers first and the objects after.
bool leadingNumbers(HostCall& call, std::size_t count, double out[3], std::vector<std::string>& objects) {
  const std::vector<std::string>& all = call.objects();
  // Fewer than count words leaves nothing to parse, e.g. "move 1 2" with count 3.
  if (all.size() < count) return call.error("Expected " + std::to_string(count) + " values"), false;
  for (std::size_t i = 0; i < count; ++i) {
    bool isInteger = false;
    if (!mel::strictNumber(all[i], out[i], isInteger)) return call.error("Not a number: " + all[i]), false;
  }
  // The words after the numbers are the objects; if there are none, the active selection is used.
  objects.assign(all.begin() + static_cast<std::ptrdiff_t>(count), all.end());
  objects = objectsOrSelection(objects);
  return true;
}

enum class Kind { Move, Rotate, Scale };

// Writes a new value of a transform's translate, rotate or scale, refusing one out of range.
bool writeTransformValue(HostCall& call, dg::Node& t, const dg::Attribute* attribute, const MVector& value,
                         SnapshotUndo& undo) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
    return call.error("The new " + attribute->longName + " of " + t.name + " is out of range"), false;
  undo.add(t, attribute);
  writeTriple(t, attribute, value);
  return true;
}

// Shared by move, rotate and scale: parse three numbers, gather targets, write the transform
// values, then move the component vertices about their common centre, with one undo covering both.
MStatus transformCommand(HostCall& call, Kind kind) {
  double v[3];
  std::vector<std::string> objects;
  if (!leadingNumbers(call, 3, v, objects)) return MS::kFailure;
  Targets targets;
  if (!collectTargets(call, objects, targets)) return MS::kFailure;
  const bool relative = call.args().isFlagSet("r");
  // -os and -ls mean the same here, and they affect transforms only; vertices are always edited in
  // world space.
  const bool objectSpace = call.args().isFlagSet("os") || call.args().isFlagSet("ls");
  const dg::BuiltinAttributes& b = dg::builtins();
  auto undo = std::make_shared<SnapshotUndo>();
  // A value out of range takes back what was written before it.
  auto refuse = [&undo] {
    undo->before.restore();
    return MS::kFailure;
  };
  std::vector<std::vector<mesh::Vec3f>> points;
  if (kind == Kind::Move) {
    // E.g. "move 1 0 0" with inches as the UI unit gives d = (2.54, 0, 0) centimetres.
    const MVector d(v[0] * cmPerUi(), v[1] * cmPerUi(), v[2] * cmPerUi());
    for (dg::Node* t : targets.transforms) {
      MVector translate = readTriple(*t, b.translate);
      if (objectSpace) {
        translate = relative ? translate + d : d;
      } else {
        // World-space values, taken into the parent's space.
        const MMatrix toParent = parentWorld(*t).inverse();
        if (relative) {
          // Taken as a direction: multiplying a vector by the inverse parent matrix ignores the
          // parent's translation.
          translate += d * toParent;
        } else {
          // Taken as a position, so the parent's translation counts, e.g. a parent at x=5 and an
          // absolute move to x=8 gives a local x of 3.
          const MPoint p = MPoint(d.x, d.y, d.z) * toParent;
          translate = MVector(p.x, p.y, p.z);
        }
      }
      if (!writeTransformValue(call, *t, b.translate, translate, *undo)) return refuse();
    }
    const MPoint centre = pointsCentre(targets);
    if (!movedPoints(call, targets, [&](const MPoint& p) {
          // Relative adds d to each vertex; absolute shifts the group so its centre lands on d,
          // keeping the vertices' arrangement.
          return relative ? p + d : p + (MPoint(d.x, d.y, d.z) - centre);
        }, points))
      return refuse();
  } else if (kind == Kind::Rotate) {
    const double k = radiansPerUi();
    const MVector r(v[0] * k, v[1] * k, v[2] * k);
    for (dg::Node* t : targets.transforms)
      if (!writeTransformValue(call, *t, b.rotate, relative ? readTriple(*t, b.rotate) + r : r, *undo)) return refuse();
    const MPoint centre = pointsCentre(targets);
    // One matrix built from the Euler angles in the default XYZ order, applied about the vertex
    // centre.
    const MMatrix spin = MEulerRotation(r.x, r.y, r.z).asMatrix();
    if (!movedPoints(call, targets, [&](const MPoint& p) {
          const MVector offset = (p - centre) * spin;
          return centre + offset;
        }, points))
      return refuse();
  } else {
    for (dg::Node* t : targets.transforms) {
      const MVector s = readTriple(*t, b.scale);
      // Relative multiplies per axis, e.g. scale (3,1,1) with factors 2 1 1 gives (6,1,1);
      // absolute sets the values.
      const MVector scaled = relative ? MVector(s.x * v[0], s.y * v[1], s.z * v[2]) : MVector(v[0], v[1], v[2]);
      if (!writeTransformValue(call, *t, b.scale, scaled, *undo)) return refuse();
    }
    const MPoint centre = pointsCentre(targets);
    // Vertices are scaled about their centre by the given factors, whether or not -r is set.
    if (!movedPoints(call, targets, [&](const MPoint& p) {
          const MVector o = p - centre;
          return centre + MVector(o.x * v[0], o.y * v[1], o.z * v[2]);
        }, points))
      return refuse();
  }
  // Every vertex array was computed and checked before any is written, so a refusal above leaves
  // the meshes untouched.
  writePoints(targets, points, *undo);
  finishUndo(call, undo);
  return MS::kSuccess;
}

// The world-space bounding box of what a transform shows: its meshes, through their world matrices.
bool worldBox(dg::Node& node, double box[6]) {
  // box holds min x, y, z in [0..2] and max x, y, z in [3..5].
  bool any = false;
  std::vector<dg::Node*> stack{&node};
  while (!stack.empty()) {
    dg::Node* n = stack.back();
    stack.pop_back();
    // Walks the node and everything below it, depth first.
    for (dg::Node* c : n->children) stack.push_back(c);
    if (!n->hasFn(MFn::kMesh)) continue;
    auto m = dg::shapeOutputMesh(*n);
    if (!m) continue;
    const MMatrix world = dg::worldMatrixOf(*n);
    for (const mesh::Vec3f& q : m->points()) {
      const MPoint w = MPoint(q.x, q.y, q.z) * world;
      const double c[3] = {w.x, w.y, w.z};
      for (int i = 0; i < 3; ++i) {
        // The first point seeds both min and max.
        box[i] = any ? std::min(box[i], c[i]) : c[i];
        box[i + 3] = any ? std::max(box[i + 3], c[i]) : c[i];
      }
      any = true;
    }
  }
  // False when no mesh point lies below the node; the box is then left as given.
  return any;
}

// xform -q -t on components: the position of each vertex they stand for (an edge's ends, a face's
// corners), in object space or, with -ws, world space; each name's vertices once, in id order.
MStatus componentQuery(HostCall& call, const std::vector<std::string>& names) {
  const MArgDatabase& args = call.args();
  if (!args.isFlagSet("t")) return call.error("Components can only be queried for -translation");
  const bool world = args.isFlagSet("ws");
  // Dividing by this turns centimetres back into UI units.
  const double ui = 1.0 / cmPerUi();
  std::vector<double> out;
  for (const std::string& name : names) {
    Targets targets;
    // Each name is gathered alone, so within a name each vertex appears once, but a vertex named
    // twice across names is listed twice.
    if (!collectTargets(call, {name}, targets)) return MS::kFailure;
    // A whole object mixed in among component names is refused.
    if (!targets.transforms.empty()) return call.error("Give components only, or one object: " + name);
    for (const Targets::Points& p : targets.points) {
      auto m = dg::shapeOutputMesh(*p.shape);
      // Identity for object space, so the stored point is returned as it is.
      const MMatrix matrix = world ? dg::worldMatrixOf(*p.shape) : MMatrix();
      for (int v : p.vertices) {
        const mesh::Vec3f& q = m->point(v);
        const MPoint w = MPoint(q.x, q.y, q.z) * matrix;
        out.insert(out.end(), {w.x * ui, w.y * ui, w.z * ui});
      }
    }
  }
  call.setResult(mel::Value(out));
  return MS::kSuccess;
}

MStatus xformCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  std::vector<std::string> names = call.objects();
  double matrix[4][4];
  // -matrix takes no argument of its own; when setting a matrix, its sixteen numbers are the first
  // sixteen objects, row by row.
  if (args.isFlagSet("m") && !call.isQuery()) {
    if (names.size() < 16) return call.error("-matrix needs 16 values");
    for (int i = 0; i < 16; ++i) {
      bool isInteger = false;
      if (!mel::strictNumber(names[static_cast<std::size_t>(i)], matrix[i / 4][i % 4], isInteger))
        return call.error("Not a number: " + names[static_cast<std::size_t>(i)]);
    }
    names.erase(names.begin(), names.begin() + 16);
  }
  names = objectsOrSelection(names);
  if (names.empty()) return call.error("No object given");
  // A single component among the names turns the whole query into a component query.
  if (call.isQuery() && std::any_of(names.begin(), names.end(), [](const std::string& name) {
        ComponentRange range;
        return splitComponent(name, range);
      }))
    return componentQuery(call, names);
  std::vector<dg::Node*> nodes;
  for (const std::string& name : names) {
    dg::Node* node = findNode(name);
    if (!node) return call.error("No object matches name: " + name);
    if (!node->isTransform()) return call.error(name + " is not a transform");
    nodes.push_back(node);
  }
  const dg::BuiltinAttributes& b = dg::builtins();
  const bool world = args.isFlagSet("ws");
  const double ui = 1.0 / cmPerUi();
  if (call.isQuery()) {
    // Only the first object is queried.
    dg::Node& node = *nodes[0];
    const MMatrix local = dg::localMatrix(node);
    const MMatrix worldM = dg::worldMatrixOf(node);
    std::vector<double> out;
    if (args.isFlagSet("t") || args.isFlagSet("rp") || args.isFlagSet("sp")) {
      // Pivots sit at the transform's origin in this host.
      if (args.isFlagSet("t") || world) {
        const MMatrix& m = world ? worldM : local;
        out = {m(3, 0) * ui, m(3, 1) * ui, m(3, 2) * ui};
      } else {
        out = {0, 0, 0};
      }
    } else if (args.isFlagSet("ro")) {
      // Converted back to UI angle units, e.g. radians to degrees.
      const MVector r = readTriple(node, b.rotate) / radiansPerUi();
      out = {r.x, r.y, r.z};
    } else if (args.isFlagSet("s")) {
      const MVector s = readTriple(node, b.scale);
      out = {s.x, s.y, s.z};
    } else if (args.isFlagSet("m")) {
      out = flat(world ? worldM : local);
      // Only the translation row is a distance, so only elements 12 to 14 are converted.
      for (int i = 12; i < 15; ++i) out[static_cast<std::size_t>(i)] *= ui;
    } else if (args.isFlagSet("bb") || args.isFlagSet("bbi")) {
      double box[6] = {0, 0, 0, 0, 0, 0};
      // Without meshes below the node the box stays all zero; -bbi gives the same box as -bb.
      worldBox(node, box);
      for (double& c : box) c *= ui;
      out.assign(box, box + 6);
    } else {
      return call.error("Nothing to query");
    }
    call.setResult(mel::Value(out));
    return MS::kSuccess;
  }
  const bool relative = args.isFlagSet("r");
  auto undo = std::make_shared<SnapshotUndo>();
  for (dg::Node* node : nodes) {
    // All four triples are snapshotted before any flag writes, so undo covers whichever flags were
    // given.
    for (const dg::Attribute* a : {b.translate, b.rotate, b.scale, b.shear}) undo->add(*node, a);
    // The matrix is applied first, so -t, -ro and -s given alongside it override its parts.
    if (args.isFlagSet("m")) {
      double m[4][4];
      for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = matrix[i / 4][i % 4];
      // The translation row arrives in UI units and is stored in centimetres.
      for (int i = 0; i < 3; ++i) m[3][i] *= cmPerUi();
      MMatrix wanted(m);
      // A world-space matrix becomes local by multiplying by the inverse of the parent's world
      // matrix.
      if (world) wanted = wanted * parentWorld(*node).inverse();
      MTransformationMatrix tm(wanted);
      const MVector t = tm.getTranslation(MSpace::kTransform);
      double r[3], s[3];
      MTransformationMatrix::RotationOrder order = MTransformationMatrix::kXYZ;
      // The matrix is split into translation, rotation and scale; shear is not written.
      tm.getRotation(r, order);
      tm.getScale(s, MSpace::kTransform);
      writeTriple(*node, b.translate, t);
      writeTriple(*node, b.rotate, MVector(r[0], r[1], r[2]));
      writeTriple(*node, b.scale, MVector(s[0], s[1], s[2]));
    }
    if (args.isFlagSet("t")) {
      // The three -t values are in UI units.
      const MVector d(args.flagArgumentDouble("t", 0) * cmPerUi(), args.flagArgumentDouble("t", 1) * cmPerUi(),
                      args.flagArgumentDouble("t", 2) * cmPerUi());
      MVector t = readTriple(*node, b.translate);
      if (world) {
        const MMatrix toParent = parentWorld(*node).inverse();
        if (relative) t += d * toParent;
        else {
          const MPoint p = MPoint(d.x, d.y, d.z) * toParent;
          t = MVector(p.x, p.y, p.z);
        }
      } else {
        // Object space: relative adds, absolute replaces.
        t = relative ? t + d : d;
      }
      writeTriple(*node, b.translate, t);
    }
    if (args.isFlagSet("ro")) {
      const double k = radiansPerUi();
      const MVector r(args.flagArgumentDouble("ro", 0) * k, args.flagArgumentDouble("ro", 1) * k,
                      args.flagArgumentDouble("ro", 2) * k);
      writeTriple(*node, b.rotate, relative ? readTriple(*node, b.rotate) + r : r);
    }
    if (args.isFlagSet("s")) {
      const MVector s(args.flagArgumentDouble("s", 0), args.flagArgumentDouble("s", 1), args.flagArgumentDouble("s", 2));
      const MVector old = readTriple(*node, b.scale);
      // Relative multiplies per axis, as with the scale command.
      writeTriple(*node, b.scale, relative ? MVector(old.x * s.x, old.y * s.y, old.z * s.z) : s);
    }
  }
  finishUndo(call, undo);
  return MS::kSuccess;
}

// transformCommand reads -r, -os and -ls; the other flags are accepted so that calls using them
// still parse.
MSyntax moveSyntax() {
  MSyntax syntax;
  syntax.setObjectType(MSyntax::kStringObjects);
  for (const auto& [s, l] : std::vector<std::pair<const char*, const char*>>{
           {"r", "relative"}, {"a", "absolute"}, {"ws", "worldSpace"}, {"os", "objectSpace"}, {"ls", "localSpace"},
           {"p", "pivot"}, {"cs", "componentSpace"}})
    syntax.addFlag(s, l);
  return syntax;
}

}  // namespace

void installTransformCommands(cmd::CommandRegistry& registry) {
  MSyntax xform;
  xform.setObjectType(MSyntax::kStringObjects);
  xform.enableQuery();
  xform.addFlag("t", "translation", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
  xform.addFlag("ro", "rotation", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
  xform.addFlag("s", "scale", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
  // Sixteen numbers are more than a flag holds: they come first among the objects.
  xform.addFlag("m", "matrix");
  xform.addFlag("rp", "rotatePivot", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
  xform.addFlag("sp", "scalePivot", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
  xform.addFlag("bb", "boundingBox");
  xform.addFlag("bbi", "boundingBoxInvisible");
  for (const auto& [s, l] : std::vector<std::pair<const char*, const char*>>{
           {"ws", "worldSpace"}, {"os", "objectSpace"}, {"r", "relative"}, {"a", "absolute"}})
    xform.addFlag(s, l);
  cmd::registerHostCommand(registry, "xform", xform, xformCommand);
  // All three commands share one syntax; the Kind passed in chooses the edit.
  cmd::registerHostCommand(registry, "move", moveSyntax(), [](HostCall& call) { return transformCommand(call, Kind::Move); });
  cmd::registerHostCommand(registry, "rotate", moveSyntax(), [](HostCall& call) { return transformCommand(call, Kind::Rotate); });
  cmd::registerHostCommand(registry, "scale", moveSyntax(), [](HostCall& call) { return transformCommand(call, Kind::Scale); });
}

}  // namespace loom::scenecmds
