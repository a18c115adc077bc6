/*
 * Gives function-set access to DAG nodes: binding, creation, hierarchy queries and edits,
 * matrices, bounding boxes and duplication. Binding keeps a DAG path beside the object. An MObject
 * gets the path that getAPathTo finds, while an MDagPath is kept as given, and the path-name
 * methods read only that stored path. Hierarchy edits act on live nodes through reparent and
 * removeParent. boundingBox recurses down the children and maps each child's box through that
 * child's local matrix.
 */
#include <maya/MFnDagNode.h>

#include <algorithm>

#include <maya/MDagPathArray.h>
#include <maya/MPxLocatorNode.h>

#include "dg/builtins.h"
#include "dg/scene.h"
#include "dg/status_report.h"

using namespace loom::dg;

namespace {


MBoundingBox meshBox(Node& node) {
  const Attribute* out = builtins().outMesh;
  // Evaluates outMesh, falling back to its default, and accepts only mesh data. Any other data, a
  // missing mesh or a mesh with no points gives an empty box.
  auto* data = dynamic_cast<const MeshData*>(valueOrDefault(evaluate(node, pathOf(out)), *out).data.get());
  if (!data || !data->mesh() || data->mesh()->points().empty()) return MBoundingBox();
  // One pass over the stored floats: the tools ask for the box of dense meshes at every stroke step.
  const std::vector<loom::mesh::Vec3f>& points = data->mesh()->points();
  // Seeding both corners with the first point means no sentinel values are needed; a one-point
  // mesh gives a zero-size box at that point.
  loom::mesh::Vec3f lo = points[0];
  loom::mesh::Vec3f hi = points[0];
  for (const loom::mesh::Vec3f& p : points) {
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    hi.z = std::max(hi.z, p.z);
  }
  return MBoundingBox(MPoint(static_cast<double>(lo.x), static_cast<double>(lo.y), static_cast<double>(lo.z)),
                      MPoint(static_cast<double>(hi.x), static_cast<double>(hi.y), static_cast<double>(hi.z)));
}

// A node's box in its own space: a shape's geometry; a transform's children, each through its matrix.
MBoundingBox boxOf(Node& node) {
  if (node.hasFn(MFn::kMesh)) return meshBox(node);
  if (node.hasFn(MFn::kPluginLocatorNode)) {
    // A locator that is not bounded falls through to the child loop below.
    auto* locator = dynamic_cast<MPxLocatorNode*>(node.user.get());
    if (locator && locator->isBounded()) return locator->boundingBox();
  }
  MBoundingBox box;
  for (Node* child : node.children) {
    MBoundingBox childBox = boxOf(*child);
    // Empty child boxes are skipped so they cannot pull the union toward the origin.
    if (childBox.isEmpty()) continue;
    // The child's box is in the child's own space; the child's local matrix carries it into this
    // node's space before the union.
    childBox.transformUsing(localMatrix(*child));
    box.expand(childBox);
  }
  return box;
}

}  // namespace

MFnDagNode::MFnDagNode(const MObject& node, MStatus* status) {
  MStatus s = setObject(node);
  if (status) *status = s;
}

MFnDagNode::MFnDagNode(const MDagPath& path, MStatus* status) {
  MStatus s = setObject(path);
  if (status) *status = s;
}

MStatus MFnDagNode::setObject(const MObject& object) {
  // The old path is cleared first, so a failed bind leaves no stale path behind.
  path_ = MDagPath();
  MStatus s = MFnDependencyNode::setObject(object);
  if (s) MDagPath::getAPathTo(object, path_);
  return s;
}

MStatus MFnDagNode::setObject(const MDagPath& path) {
  MStatus s = MFnDependencyNode::setObject(path.node());
  // If the path's node fails to bind, the set is left with no path.
  path_ = s ? path : MDagPath();
  return s;
}

namespace {

MObject createDag(MFnDagNode& fn, NodeType* type, const MString& name, const MObject& parent, MStatus* status) {
  // A null parent means the world. A non-null parent must resolve to a live node, or the call
  // returns kInvalidParameter.
  Node* p = parent.isNull() ? nullptr : liveNodeOf(parent);
  if (!type || (!parent.isNull() && !p)) return report(status, MS::kInvalidParameter, MObject());
  Creation made;
  MStatus s = createNode(*type, p, name.asChar(), true, made);
  if (!s) return report(status, s, MObject());
  // The set binds to the node that createNode made. The caller receives the transform when one was
  // made alongside that node, and otherwise the node itself.
  fn.setObject(made.node->object());
  return report(status, MS::kSuccess, made.transform ? made.transform->object() : made.node->object());
}

}  // namespace

MObject MFnDagNode::create(const MTypeId& typeId, MObject& parent, MStatus* status) {
  // Each overload finds the type by id or by name. An unknown type gives a null pointer, which
  // createDag refuses.
  return createDag(*this, TypeRegistry::instance().find(typeId.id()), MString(), parent, status);
}
MObject MFnDagNode::create(const MTypeId& typeId, const MString& name, MObject& parent, MStatus* status) {
  return createDag(*this, TypeRegistry::instance().find(typeId.id()), name, parent, status);
}
MObject MFnDagNode::create(const MString& typeName, MObject& parent, MStatus* status) {
  return createDag(*this, TypeRegistry::instance().find(typeName.asChar()), MString(), parent, status);
}
MObject MFnDagNode::create(const MString& typeName, const MString& name, MObject& parent, MStatus* status) {
  return createDag(*this, TypeRegistry::instance().find(typeName.asChar()), name, parent, status);
}

unsigned int MFnDagNode::parentCount(MStatus* status) const {
  Node* n = nodeOf(object_);
  return n ? report(status, MS::kSuccess, static_cast<unsigned int>(n->parents.size())) : report(status, MS::kFailure, 0u);
}

MObject MFnDagNode::parent(unsigned int index, MStatus* status) const {
  Node* n = nodeOf(object_);
  if (!n || index >= n->parents.size()) return report(status, MS::kInvalidParameter, MObject());
  return report(status, MS::kSuccess, n->parents[index]->object());
}

unsigned int MFnDagNode::childCount(MStatus* status) const {
  Node* n = nodeOf(object_);
  return n ? report(status, MS::kSuccess, static_cast<unsigned int>(n->children.size())) : report(status, MS::kFailure, 0u);
}

MObject MFnDagNode::child(unsigned int index, MStatus* status) const {
  Node* n = nodeOf(object_);
  if (!n || index >= n->children.size()) return report(status, MS::kInvalidParameter, MObject());
  return report(status, MS::kSuccess, n->children[index]->object());
}

MStatus MFnDagNode::addChild(MObject& childObject, unsigned int index, bool keepExistingParents) {
  Node* n = liveNodeOf(object_);
  Node* c = liveNodeOf(childObject);
  if (!n || !c) return MS::kInvalidParameter;
  // kNextPos is passed on as SIZE_MAX; any other index goes through unchanged.
  return reparent(*c, n, keepExistingParents, index == kNextPos ? SIZE_MAX : index);
}

MStatus MFnDagNode::removeChild(MObject& childObject) {
  Node* n = liveNodeOf(object_);
  Node* c = liveNodeOf(childObject);
  if (!n || !c) return MS::kInvalidParameter;
  // A node with no other parent goes to the world (a shape cannot: refused).
  if (c->parents.size() == 1 && c->parents[0] == n) return reparent(*c, nullptr);
  return removeParent(*c, *n);
}

MStatus MFnDagNode::removeChildAt(unsigned int index) {
  Node* n = liveNodeOf(object_);
  if (!n || index >= n->children.size()) return MS::kInvalidParameter;
  // The child object is taken before removal, because removeChild changes the children list.
  MObject child = n->children[index]->object();
  return removeChild(child);
}

bool MFnDagNode::hasParent(const MObject& node, MStatus* status) const {
  Node* n = nodeOf(object_);
  Node* p = nodeOf(node);
  if (!n) return report(status, MS::kFailure, false);
  // An unknown node gives false with kSuccess; the call fails only when the set is unbound.
  return report(status, MS::kSuccess, p && std::find(n->parents.begin(), n->parents.end(), p) != n->parents.end());
}

bool MFnDagNode::hasChild(const MObject& node, MStatus* status) const {
  Node* n = nodeOf(object_);
  Node* c = nodeOf(node);
  if (!n) return report(status, MS::kFailure, false);
  return report(status, MS::kSuccess, c && std::find(n->children.begin(), n->children.end(), c) != n->children.end());
}

bool MFnDagNode::isInstanced(bool indirect, MStatus* status) const {
  Node* n = nodeOf(object_);
  if (!n) return report(status, MS::kFailure, false);
  if (n->parents.size() > 1) return report(status, MS::kSuccess, true);
  // Indirect instancing follows the first parent at each level up to the root. It reports true at
  // the first ancestor that has more than one parent.
  if (indirect)
    for (Node* p = n->parents.empty() ? nullptr : n->parents[0]; p; p = p->parents.empty() ? nullptr : p->parents[0])
      if (p->parents.size() > 1) return report(status, MS::kSuccess, true);
  return report(status, MS::kSuccess, false);
}

MObject MFnDagNode::dagRoot(MStatus* status) {
  Node* n = nodeOf(object_);
  if (!n) return report(status, MS::kFailure, MObject());
  while (!n->parents.empty()) n = n->parents[0];
  return report(status, MS::kSuccess, n->object());
}

MStatus MFnDagNode::getPath(MDagPath& path) const {
  // A zero-length path, as left by a failed bind, makes this call fail.
  if (path_.length() == 0) return MS::kFailure;
  path = path_;
  return MS::kSuccess;
}

MStatus MFnDagNode::getAllPaths(MDagPathArray& paths) const { return MDagPath::getAllPathsTo(object_, paths); }

MDagPath MFnDagNode::dagPath(MStatus* status) const {
  return report(status, path_.length() ? MS::kSuccess : MS::kFailure, path_);
}

MString MFnDagNode::fullPathName(MStatus* status) const { return path_.fullPathName(status); }
MString MFnDagNode::partialPathName(MStatus* status) const { return path_.partialPathName(status); }

MMatrix MFnDagNode::transformationMatrix(MStatus* status) const {
  Node* n = liveNodeOf(object_);
  return n ? report(status, MS::kSuccess, localMatrix(*n)) : report(status, MS::kFailure, MMatrix());
}

bool MFnDagNode::isIntermediateObject(MStatus* status) const {
  Node* n = liveNodeOf(object_);
  const Attribute* io = builtins().intermediateObject;
  if (!n) return report(status, MS::kFailure, false);
  // Reads the evaluated intermediateObject value; any nonzero number counts as true.
  return report(status, MS::kSuccess, numberOf(evaluate(*n, pathOf(io)), *io) != 0.0);
}

MStatus MFnDagNode::setIntermediateObject(bool isIntermediate) {
  Node* n = liveNodeOf(object_);
  if (!n) return MS::kFailure;
  Value v;
  v.number = isIntermediate ? 1.0 : 0.0;
  return writeValue(*n, pathOf(builtins().intermediateObject), v);
}

MBoundingBox MFnDagNode::boundingBox(MStatus* status) const {
  Node* n = liveNodeOf(object_);
  return n ? report(status, MS::kSuccess, boxOf(*n)) : report(status, MS::kFailure, MBoundingBox());
}

MObject MFnDagNode::duplicate(bool instance, bool, MStatus* status) const {
  Node* n = liveNodeOf(object_);
  // Instanced duplication reports kNotImplemented, and an unbound set reports kFailure. The second
  // flag is ignored.
  if (!n || instance) return report(status, n ? MS::kNotImplemented : MS::kFailure, MObject());
  MStatus s;
  NodePtr copy = duplicateNode(*n, &s);
  return report(status, s, copy ? copy->object() : MObject());
}
