// Node commands: createNode, objExists, nodeType, objectType, rename, parent, group, duplicate, delete,
// hide, showHidden.
#include <algorithm>

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MTransformationMatrix.h>

#include "api/selection_items.h"
#include "api/selection_state.h"
#include "cmd/host_command.h"
#include "cmd/syntax_schema.h"
#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "mesh/mesh_edits.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_edits.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// Syntax that takes between minObjects and maxObjects string objects; each command adds its flags
// to it.
MSyntax plainSyntax(unsigned int minObjects = 0, unsigned int maxObjects = cmd::kUnlimitedObjects) {
  MSyntax syntax;
  syntax.setObjectType(MSyntax::kStringObjects, minObjects, maxObjects);
  return syntax;
}

// Every name must name a live node; the first that does not is the error.
bool resolveAll(HostCall& call, const std::vector<std::string>& names, std::vector<dg::Node*>& nodes) {
  for (const std::string& name : names) {
    dg::Node* node = findNode(name);
    if (!node) {
      call.error("No object matches name: " + name);
      return false;
    }
    // nodes is appended to in the order of names; after an error it holds the nodes found before
    // the bad name.
    nodes.push_back(node);
  }
  return true;
}

// --- createNode -----------------------------------------------------------------------------------------

MStatus createNodeCommand(HostCall& call) {
  // The syntax allows exactly one object, so objects()[0] is the type name.
  const std::string typeName = call.objects()[0];
  dg::NodeType* type = dg::TypeRegistry::instance().find(typeName);
  // A type that the registry knows but that has no creator is refused as unknown too.
  if (!type || !type->creator) return call.error("Unknown object type: " + typeName);
  std::string name;
  if (call.args().isFlagSet("n")) {
    name = call.args().flagArgumentString("n", 0).asChar();
    if (!dg::isValidNodeName(name)) return call.error("Invalid name: " + name);
  }
  dg::Node* parent = nullptr;
  if (call.args().isFlagSet("p")) {
    const std::string parentName = call.args().flagArgumentString("p", 0).asChar();
    parent = findNode(parentName);
    if (!parent) return call.error("No object matches name: " + parentName);
    // Only DAG types may take a parent, and only a transform can be that parent.
    if (!type->dag) return call.error("A node of type " + typeName + " cannot have a parent");
    if (!parent->isTransform()) return call.error(parentName + " is not a transform");
  }
  auto made = std::make_shared<dg::Creation>();
  // The node's actual name is read back below rather than taken from `name`.
  MStatus status = dg::createNode(*type, parent, name, true, *made);
  if (!status) return call.error("Cannot create a node of type " + typeName);
  const std::string given = made->node->name;
  // With -ss the selection is left alone, and undo and redo leave it alone as well.
  const bool select = !call.args().isFlagSet("ss");
  const std::vector<std::string> selectedBefore = activeSelectionNames();
  if (select) replaceActiveSelection({given});
  call.setResult(mel::Value(given));
  // made keeps the node after its removal, so redo reinserts that same node.
  call.setUndo(
      [made, select, selectedBefore] {
        dg::removeCreation(*made);
        if (select) replaceActiveSelection(selectedBefore);
      },
      [made, select, given] {
        dg::insertCreation(*made);
        if (select) replaceActiveSelection({given});
      });
  return MS::kSuccess;
}

// --- objExists, nodeType, objectType --------------------------------------------------------------------

MStatus objExistsCommand(HostCall& call) {
  const std::string& name = call.objects()[0];
  bool exists = findNode(name) != nullptr;
  // Only when no node matches and the name has a dot is it tried as a plug, e.g. "pCube1.tx".
  if (!exists && name.find('.') != std::string::npos) {
    NamedPlug plug;
    std::string ignored;
    exists = findPlug(name, plug, ignored);
  }
  call.setResult(mel::Value(exists ? 1 : 0));
  return MS::kSuccess;
}

MStatus nodeTypeCommand(HostCall& call) {
  const std::string& name = call.objects()[0];
  dg::Node* node = findNode(name);
  // A name that splitComponent takes as a component is answered with the type of its object.
  if (!node) {
    ComponentRange range;
    if (splitComponent(name, range)) node = findNode(range.object);
  }
  if (!node) return call.error("No object matches name: " + name);
  if (call.args().isFlagSet("api")) {
    call.setResult(mel::Value(std::string(node->apiTypeStr())));
  } else if (call.args().isFlagSet("i")) {
    // The type's ancestry, base first, as the inheritance of attributes shows it.
    std::vector<std::string> chain;
    // A base is listed when the node has the last attribute of that base type; the node's own type
    // is skipped here and added last, e.g. a mesh gives dependNode, dagNode, shape, mesh.
    for (const char* base : {"dependNode", "dagNode", "shape", "transform"}) {
      const dg::NodeType* t = dg::TypeRegistry::instance().find(base);
      if (t && t != node->type && !t->attributes.empty() && node->hasAttribute(t->attributes.back().get()))
        chain.push_back(base);
    }
    chain.push_back(node->type->name);
    call.setResult(mel::Value(chain));
  } else {
    call.setResult(mel::Value(node->type->name));
  }
  return MS::kSuccess;
}

MStatus objectTypeCommand(HostCall& call) {
  const std::string& name = call.objects()[0];
  dg::Node* node = findNode(name);
  if (!node) return call.error("No object matches name: " + name);
  if (call.args().isFlagSet("i")) {
    const std::string wanted = call.args().flagArgumentString("i", 0).asChar();
    // -i compares the exact type name, so a base type's name answers 0.
    call.setResult(mel::Value(node->type->name == wanted ? 1 : 0));
    return MS::kSuccess;
  }
  call.setResult(mel::Value(node->type->name));
  return MS::kSuccess;
}

// --- rename ---------------------------------------------------------------------------------------------

MStatus renameCommand(HostCall& call) {
  std::vector<std::string> objects = call.objects();
  // Given one object, that object is the new name, and the first selected object is the one
  // renamed.
  if (objects.size() == 1) {
    std::vector<std::string> selected = activeSelectionNames();
    if (selected.empty()) return call.error("No object given and nothing selected");
    objects.insert(objects.begin(), selected.front());
  }
  dg::Node* node = findNode(objects[0]);
  if (!node) return call.error("No object matches name: " + objects[0]);
  std::string wanted = objects[1];
  // Only the part after the last '|' is used, so "|grp|a" renames the node to "a"; the error still
  // quotes the full text.
  const std::size_t bar = wanted.rfind('|');
  if (bar != std::string::npos) wanted = wanted.substr(bar + 1);
  if (!dg::isValidNodeName(wanted)) return call.error("Invalid name: " + objects[1]);
  const std::string before = node->name;
  std::string given;
  // renameNode can give a name other than the one asked for; that given name is the result and
  // what redo restores.
  if (!dg::renameNode(*node, wanted, &given)) return call.error("Cannot rename " + before);
  call.setResult(mel::Value(given));
  // The closures hold a shared pointer to the node rather than a raw one.
  dg::NodePtr held = node->shared_from_this();
  call.setUndo([held, before] { dg::renameNode(*held, before); }, [held, given] { dg::renameNode(*held, given); });
  return MS::kSuccess;
}

// --- parent ---------------------------------------------------------------------------------------------

struct ParentLink {
  // Held as a shared pointer so undo can still move the child back.
  dg::NodePtr child;
  dg::Node* parent = nullptr;  // null: the world
  // Index in the parent's children at capture time; SIZE_MAX for a node under the world.
  std::size_t position = 0;
};

// Where the node hangs now (its first parent), to put it back on undo.
ParentLink linkOf(dg::Node& node) {
  ParentLink link;
  link.child = node.shared_from_this();
  if (!node.parents.empty()) {
    link.parent = node.parents[0];
    auto& siblings = link.parent->children;
    link.position = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &node) - siblings.begin());
  } else {
    link.position = SIZE_MAX;
  }
  return link;
}

// Splits local into translate, rotate, scale and shear and writes them to the transform; with
// undo, those four attributes are snapshotted first so undo brings back their old values.
void setMatrix(dg::Node& transform, const MMatrix& local, SnapshotUndo* undo) {
  const dg::BuiltinAttributes& b = dg::builtins();
  if (undo) {
    undo->add(transform, b.translate);
    undo->add(transform, b.rotate);
    undo->add(transform, b.scale);
    undo->add(transform, b.shear);
  }
  MTransformationMatrix tm(local);
  const MVector t = tm.getTranslation(MSpace::kTransform);
  double r[3], s[3], sh[3];
  MTransformationMatrix::RotationOrder order = MTransformationMatrix::kXYZ;
  tm.getRotation(r, order);
  tm.getScale(s, MSpace::kTransform);
  tm.getShear(sh, MSpace::kTransform);
  const double tv[3] = {t.x, t.y, t.z};
  dg::writeNumbers(transform, dg::pathOf(b.translate), tv, 3);
  dg::writeNumbers(transform, dg::pathOf(b.rotate), r, 3);
  dg::writeNumbers(transform, dg::pathOf(b.scale), s, 3);
  dg::writeNumbers(transform, dg::pathOf(b.shear), sh, 3);
}

MStatus parentCommand(HostCall& call) {
  const bool world = call.args().isFlagSet("w");
  const bool relative = call.args().isFlagSet("r");
  const bool add = call.args().isFlagSet("add");
  std::vector<std::string> names = call.objects();
  // With no names, or one name without -w, the selection goes in front, e.g. `parent pGroup1` with
  // pCube1 selected puts pCube1 under pGroup1.
  if (names.empty() || (!world && names.size() == 1)) {
    std::vector<std::string> selected = activeSelectionNames();
    names.insert(names.begin(), selected.begin(), selected.end());
  }
  // Without -w a child and a parent are needed; with -w one child is enough.
  if (names.size() < (world ? 1u : 2u)) return call.error("Not enough objects: a child and a parent are needed");
  std::vector<dg::Node*> nodes;
  if (!resolveAll(call, names, nodes)) return MS::kFailure;
  // The last name is the parent and all the others are children.
  dg::Node* parent = world ? nullptr : nodes.back();
  if (!world) nodes.pop_back();
  if (parent && !parent->isTransform()) return call.error(parent->name + " is not a transform");
  for (dg::Node* child : nodes) {
    if (!child->isDag()) return call.error(child->name + " is not a DAG object");
    // A node cannot go under itself or under its own descendant, as that would make a cycle.
    if (parent && (child == parent || dg::isAncestor(*child, *parent)))
      return call.error("Cannot parent " + child->name + " under its own descendant " + parent->name);
    if (!parent && child->isShape()) return call.error("A shape cannot be parented to the world: " + child->name);
  }
  // before records where each child was before its move.
  auto before = std::make_shared<std::vector<ParentLink>>();
  auto undo = std::make_shared<SnapshotUndo>();
  std::vector<std::string> result;
  for (dg::Node* child : nodes) {
    before->push_back(linkOf(*child));
    // The world matrix is taken before reparenting, so the child can keep its place in world
    // space.
    const MMatrix world_ = dg::worldMatrixOf(*child);
    if (!dg::reparent(*child, parent, add)) return call.error("Cannot parent " + child->name);
    // Unless -r or -add is set, a transform gets the local matrix that keeps its world place: old
    // world times the inverse of the new parent's world (identity for the world). E.g. a child at
    // world x = 5 under a parent at x = 2 gets translate x = 3.
    if (!relative && !add && child->isTransform()) {
      const MMatrix parentWorld = parent ? dg::worldMatrixOf(*parent) : MMatrix();
      setMatrix(*child, world_ * parentWorld.inverse(), undo.get());
    }
    result.push_back(child->name);
  }
  // Captured only after every child has moved, for redo.
  auto after = std::make_shared<std::vector<ParentLink>>();
  for (dg::Node* child : nodes) after->push_back(linkOf(*child));
  // afterValues holds the transform values after the moves, and undo->before holds them as they
  // were.
  auto afterValues = std::make_shared<ValueSnapshot>(recapture(undo->slots));
  call.setResult(mel::Value(result));
  call.setUndo(
      [before, undo, add, parent = parent ? parent->shared_from_this() : nullptr] {
        // Children go back in reverse order; with -add the added parent is removed instead of
        // moving the child back.
        for (auto it = before->rbegin(); it != before->rend(); ++it) {
          if (add && parent) dg::removeParent(*it->child, *parent);
          else dg::reparent(*it->child, it->parent, false, it->position);
        }
        undo->before.restore();
      },
      [after, afterValues, add] {
        // Redo repeats each move with the same add setting, then writes back the values from after
        // the moves.
        for (const ParentLink& link : *after) dg::reparent(*link.child, link.parent, add);
        afterValues->restore();
      });
  return MS::kSuccess;
}

// --- group ----------------------------------------------------------------------------------------------

MStatus groupCommand(HostCall& call) {
  const bool empty = call.args().isFlagSet("em");
  // With -em only the named objects are grouped, possibly none; otherwise objectsOrSelection
  // supplies the names and at least one is required.
  std::vector<std::string> names = empty ? call.objects() : objectsOrSelection(call.objects());
  std::vector<dg::Node*> nodes;
  if (!resolveAll(call, names, nodes)) return MS::kFailure;
  if (!empty && nodes.empty()) return call.error("Nothing to group");
  for (dg::Node* n : nodes)
    if (!n->isDag() || n->isShape()) return call.error(n->name + " cannot be grouped");
  dg::Node* parent = nullptr;
  if (call.args().isFlagSet("p")) {
    const std::string p = call.args().flagArgumentString("p", 0).asChar();
    parent = findNode(p);
    if (!parent || !parent->isTransform()) return call.error("No transform matches name: " + p);
  } else if (!call.args().isFlagSet("w") && !nodes.empty() && !nodes[0]->parents.empty()) {
    // The group goes where the first object was.
    parent = nodes[0]->parents[0];
  }
  // The default name, passed to createNode like a given one.
  std::string name = "group1";
  if (call.args().isFlagSet("n")) {
    name = call.args().flagArgumentString("n", 0).asChar();
    if (!dg::isValidNodeName(name)) return call.error("Invalid name: " + name);
  }
  // The group's parent cannot be one of the grouped nodes or lie below one.
  for (dg::Node* n : nodes)
    if (parent && (n == parent || dg::isAncestor(*n, *parent))) return call.error("Cannot group " + n->name + " under itself");
  auto made = std::make_shared<dg::Creation>();
  if (!dg::createNode(*dg::TypeRegistry::instance().find("transform"), parent, name, true, *made))
    return call.error("Cannot create the group");
  auto links = std::make_shared<std::vector<ParentLink>>();
  for (dg::Node* n : nodes) {
    links->push_back(linkOf(*n));
    // Each node moves under the new group in name order, and links keeps its old place for undo.
    dg::reparent(*n, made->node.get());
  }
  call.setResult(mel::Value(made->node->name));
  call.setUndo(
      [made, links] {
        // Undo puts the children back in reverse order before removing the group, so the group is
        // empty when it goes.
        for (auto it = links->rbegin(); it != links->rend(); ++it) dg::reparent(*it->child, it->parent, false, it->position);
        dg::removeCreation(*made);
      },
      [made, links] {
        dg::insertCreation(*made);
        for (const ParentLink& link : *links) dg::reparent(*link.child, made->node.get());
      });
  return MS::kSuccess;
}

// --- duplicate ------------------------------------------------------------------------------------------

MStatus duplicateCommand(HostCall& call) {
  std::vector<std::string> names = objectsOrSelection(call.objects());
  if (names.empty()) return call.error("Nothing to duplicate");
  std::vector<dg::Node*> nodes;
  if (!resolveAll(call, names, nodes)) return MS::kFailure;
  for (dg::Node* n : nodes)
    if (!n->isDag()) return call.error(n->name + " is not a DAG object");
  std::string wanted;
  if (call.args().isFlagSet("n")) {
    wanted = call.args().flagArgumentString("n", 0).asChar();
    if (!dg::isValidNodeName(wanted)) return call.error("Invalid name: " + wanted);
  }
  std::vector<dg::NodePtr> copies;
  std::vector<std::string> result;
  for (dg::Node* n : nodes) {
    MStatus status;
    dg::NodePtr copy = dg::duplicateNode(*n, &status);
    if (!copy) {
      // When one copy fails, the copies already made are deleted before the error is returned.
      for (auto& c : copies) {
        dg::Deletion ignored;
        dg::deleteNode(*c, ignored);
      }
      return call.error("Cannot duplicate " + n->name);
    }
    // -n names only the first copy; the others keep the names duplicateNode gave them.
    if (!wanted.empty() && copies.empty()) dg::renameNode(*copy, wanted);
    copies.push_back(copy);
    result.push_back(copy->name);
  }
  replaceActiveSelection(result);
  // Undo deletes the copies through a fresh log each time, in reverse order, skipping any that are
  // no longer alive; redo undoes that log and brings them back.
  auto log = std::make_shared<DeletionLog>();
  auto held = std::make_shared<std::vector<dg::NodePtr>>(copies);
  call.setResult(mel::Value(result));
  call.setUndo(
      [log, held] {
        // Clearing first keeps the log to the deletions of this one undo.
        log->deletions.clear();
        for (auto it = held->rbegin(); it != held->rend(); ++it)
          if ((*it)->alive) log->remove(**it);
      },
      [log] { log->undo(); });
  return MS::kSuccess;
}

// --- delete ---------------------------------------------------------------------------------------------

// Removes mesh components through the kernel's edits: faces, edges (merging their faces) or vertices.
MStatus deleteComponents(HostCall& call, dg::Node& shape, const std::vector<ComponentRange>& ranges,
                         DeletionLog& log, SnapshotUndo& values) {
  // Edits a copy of the shape's output mesh; the shape itself changes only at the end.
  std::shared_ptr<const mesh::Mesh> current = dg::shapeOutputMesh(shape);
  if (!current) return call.error(shape.name + " has no mesh");
  auto edited = std::make_shared<mesh::Mesh>(*current);
  std::vector<int> faces, edges, vertices;
  for (const ComponentRange& r : ranges) {
    const int count = r.kind == "f" ? edited->numFaces() : r.kind == "e" ? edited->numEdges() : edited->numVertices();
    // A negative last is taken as the last index of that kind, e.g. 5 on a mesh of 6 faces.
    const int last = r.last < 0 ? count - 1 : r.last;
    if (last >= count) return call.error("Component index out of range: " + r.object + "." + r.kind);
    // Any kind other than "f" or "e" collects into vertices.
    std::vector<int>& ids = r.kind == "f" ? faces : r.kind == "e" ? edges : vertices;
    if (r.kind == "map") return call.error("UVs cannot be deleted");
    for (int i = r.first; i <= last; ++i) ids.push_back(i);
  }
  std::string why;
  // One kind per call keeps the ids meaningful: faces first, then edges, then vertices of the result.
  if (!faces.empty() && !mesh::deleteFaces(*edited, faces, nullptr, &why)) return call.error(why);
  if (!edges.empty() && !mesh::deleteEdges(*edited, edges, nullptr, &why)) return call.error(why);
  if (!vertices.empty() && !mesh::deleteVertices(*edited, vertices, nullptr, &why)) return call.error(why);
  const dg::BuiltinAttributes& b = dg::builtins();
  // The three mesh attributes are snapshotted before the history is baked and the geometry
  // replaced, so undo restores them.
  values.add(shape, b.cachedInMesh);
  values.add(shape, b.pnts);
  values.add(shape, b.inMesh);
  ValueSnapshot history;
  if (!bakeHistory(shape, log, history)) return call.error("Cannot remove the history of " + shape.name);
  dg::setShapeGeometry(shape, edited);
  return MS::kSuccess;
}

// The after-values are captured once all edits are done; redo replays the log and then writes
// them. Undo steps the log back and then restores the values from before.
void setDeletionUndo(HostCall& call, const std::shared_ptr<DeletionLog>& log,
                     const std::shared_ptr<SnapshotUndo>& values) {
  auto after = std::make_shared<ValueSnapshot>(recapture(values->slots));
  call.setUndo(
      [log, values] {
        log->undo();
        values->before.restore();
      },
      [log, after] {
        log->redo();
        after->restore();
      });
}

// Removes the construction history of the meshes of `nodes` (a mesh, or a transform's mesh children) and of
// `componentShapes` (components name their object: its history goes, as the menu's Delete History on a
// component selection does), recording one undo step on the call.
MStatus deleteHistoryOf(HostCall& call, const std::vector<dg::Node*>& nodes,
                        const std::vector<dg::Node*>& componentShapes) {
  auto log = std::make_shared<DeletionLog>();
  auto values = std::make_shared<SnapshotUndo>();
  std::vector<dg::Node*> shapes;
  // A node adds itself if it is a mesh, and adds each direct child that is a mesh.
  for (dg::Node* node : nodes) {
    if (node->hasFn(MFn::kMesh)) shapes.push_back(node);
    for (dg::Node* child : node->children)
      if (child->hasFn(MFn::kMesh)) shapes.push_back(child);
  }
  // A component shape is added only when it is not in the list already.
  for (dg::Node* shape : componentShapes)
    if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) shapes.push_back(shape);
  // At most three snapshot slots per shape.
  values->slots.reserve(3 * shapes.size());
  values->before.reserve(3 * shapes.size());
  for (dg::Node* shape : shapes) {
    // Meshes without history are skipped and add no slots.
    if (!dg::shapeHasHistory(*shape)) continue;
    values->add(*shape, dg::builtins().inMesh);
    values->add(*shape, dg::builtins().cachedInMesh);
    values->add(*shape, dg::builtins().pnts);
    ValueSnapshot ignored;
    bakeHistory(*shape, *log, ignored);
  }
  setDeletionUndo(call, log, values);
  return MS::kSuccess;
}

// Deletes the named objects and components, or with `history` the construction history of the named
// objects' meshes, recording one undo step on the call.
MStatus deleteNamed(HostCall& call, const std::vector<std::string>& names, bool history) {
  if (names.empty()) return call.error("Nothing to delete");
  // Check everything first: objects and components.
  std::vector<dg::Node*> nodes;
  std::vector<std::pair<dg::Node*, std::vector<ComponentRange>>> components;
  for (const std::string& name : names) {
    ComponentRange range;
    if (splitComponent(name, range)) {
      dg::Node* object = findNode(range.object);
      dg::Node* shape = object ? shapeOf(*object, MFn::kMesh) : nullptr;
      if (!shape) return call.error("No mesh matches name: " + range.object);
      // Ranges on the same shape are grouped, so each shape is edited once.
      auto it = std::find_if(components.begin(), components.end(), [&](const auto& e) { return e.first == shape; });
      if (it == components.end()) components.push_back({shape, {range}});
      else it->second.push_back(range);
      continue;
    }
    dg::Node* node = findNode(name);
    if (!node) return call.error("No object matches name: " + name);
    nodes.push_back(node);
  }
  if (history) {
    std::vector<dg::Node*> componentShapes;
    for (const auto& entry : components) componentShapes.push_back(entry.first);
    return deleteHistoryOf(call, nodes, componentShapes);
  }
  auto log = std::make_shared<DeletionLog>();
  auto values = std::make_shared<SnapshotUndo>();
  for (auto& [shape, ranges] : components) {
    // At the first shape that fails, the work on earlier shapes is rolled back through the log and
    // the snapshots before returning.
    if (!deleteComponents(call, *shape, ranges, *log, *values)) {
      log->undo();
      values->before.restore();
      return MS::kFailure;
    }
  }
  // A node that is no longer alive, which an earlier removal may have taken with it, is skipped.
  for (dg::Node* node : nodes)
    if (node->alive) log->remove(*node);
  setDeletionUndo(call, log, values);
  return MS::kSuccess;
}

MStatus deleteCommand(HostCall& call) {
  return deleteNamed(call, objectsOrSelection(call.objects()), call.args().isFlagSet("ch"));
}

// The menu item: `delete -ch` on the selection, undone as that is. A selection of DAG objects and mesh
// components is resolved as its names would be (a component's object by its transform), without writing
// them out: tools run it after each edit of one shell, with the shell's faces selected.
MStatus deleteHistoryCommand(HostCall& call) {
  // Read in place: the history is deleted only once the loop is done with the selection.
  const std::vector<api::SelectionItem>& selected = api::activeSelectionItems().items;
  const bool nothingSelected = selected.empty();
  std::vector<dg::Node*> nodes, componentShapes;
  bool resolved = true;
  for (const api::SelectionItem& item : selected) {
    // Only DAG items resolve here; for a component, the mesh is looked up under the transform of
    // the item's path.
    dg::Node* node = item.kind == api::SelectionItem::Kind::kDag ? dg::liveNodeOf(item.node) : nullptr;
    dg::Node* object = node && item.component ? dg::liveNodeOf(item.path.transform()) : nullptr;
    dg::Node* shape = object ? shapeOf(*object, MFn::kMesh) : nullptr;
    // Any item that does not resolve sends the whole selection to the name-based path below.
    if (!node || (item.component && !shape)) {
      resolved = false;
      break;
    }
    if (!item.component) nodes.push_back(node);
    else if (std::find(componentShapes.begin(), componentShapes.end(), shape) == componentShapes.end())
      componentShapes.push_back(shape);
  }
  // With nothing selected the command does nothing and records no undo.
  if (resolved) return nothingSelected ? MStatus(MS::kSuccess) : deleteHistoryOf(call, nodes, componentShapes);
  const std::vector<std::string> names = activeSelectionNames();
  if (names.empty()) return MS::kSuccess;
  return deleteNamed(call, names, true);
}

// --- hide, showHidden -----------------------------------------------------------------------------------

MStatus visibilityCommand(HostCall& call, bool visible) {
  std::vector<std::string> names = objectsOrSelection(call.objects());
  std::vector<dg::Node*> nodes;
  if (!resolveAll(call, names, nodes)) return MS::kFailure;
  for (dg::Node* n : nodes)
    if (!n->isDag()) return call.error(n->name + " is not a DAG object");
  auto undo = std::make_shared<SnapshotUndo>();
  const dg::Attribute* v = dg::builtins().visibility;
  for (dg::Node* n : nodes) {
    // Each node's visibility is snapshotted before it is written, for undo.
    undo->add(*n, v);
    dg::Value value;
    value.set = true;
    // showHidden writes 1 and hide writes 0.
    value.number = visible ? 1.0 : 0.0;
    dg::writeValue(*n, dg::pathOf(v), value);
  }
  auto after = std::make_shared<ValueSnapshot>(recapture(undo->slots));
  call.setUndo([undo] { undo->before.restore(); }, [after] { after->restore(); });
  return MS::kSuccess;
}

}  // namespace

void installNodeCommands(cmd::CommandRegistry& registry) {
  // createNode takes exactly one object, the type name.
  MSyntax create = plainSyntax(1, 1);
  create.addFlag("n", "name", MSyntax::kString);
  create.addFlag("p", "parent", MSyntax::kString);
  create.addFlag("ss", "skipSelect");
  create.addFlag("s", "shared");
  cmd::registerHostCommand(registry, "createNode", create, createNodeCommand);

  cmd::registerHostCommand(registry, "objExists", plainSyntax(1, 1), objExistsCommand);
  MSyntax nodeType = plainSyntax(1, 1);
  nodeType.addFlag("api", "apiType");
  nodeType.addFlag("i", "inherited");
  cmd::registerHostCommand(registry, "nodeType", nodeType, nodeTypeCommand);
  MSyntax objectType = plainSyntax(1, 1);
  objectType.addFlag("i", "isType", MSyntax::kString);
  cmd::registerHostCommand(registry, "objectType", objectType, objectTypeCommand);

  // rename takes one or two objects; with one, the selection supplies the node to rename.
  MSyntax rename = plainSyntax(1, 2);
  rename.addFlag("is", "ignoreShape");
  cmd::registerHostCommand(registry, "rename", rename, renameCommand);

  MSyntax parent = plainSyntax();
  parent.addFlag("w", "world");
  parent.addFlag("r", "relative");
  parent.addFlag("a", "absolute");
  parent.addFlag("add", "addObject");
  parent.addFlag("s", "shape");
  cmd::registerHostCommand(registry, "parent", parent, parentCommand);

  MSyntax group = plainSyntax();
  group.addFlag("em", "empty");
  group.addFlag("n", "name", MSyntax::kString);
  group.addFlag("w", "world");
  group.addFlag("p", "parent", MSyntax::kString);
  group.addFlag("a", "absolute");
  group.addFlag("r", "relative");
  cmd::registerHostCommand(registry, "group", group, groupCommand);

  MSyntax duplicate = plainSyntax();
  duplicate.addFlag("rr", "returnRootsOnly");
  duplicate.addFlag("n", "name", MSyntax::kString);
  duplicate.addFlag("un", "upstreamNodes");
  duplicate.addFlag("ic", "inputConnections");
  cmd::registerHostCommand(registry, "duplicate", duplicate, duplicateCommand);

  MSyntax del = plainSyntax();
  del.addFlag("ch", "constructionHistory");
  cmd::registerHostCommand(registry, "delete", del, deleteCommand);
  // DeleteHistory takes no objects and works from the selection alone.
  cmd::registerHostCommand(registry, "DeleteHistory", plainSyntax(0, 0), deleteHistoryCommand);
  // The menu's Delete: whatever is selected, objects or components.
  MSyntax menuDelete = plainSyntax(0, 0);
  menuDelete.addFlag("ch", "constructionHistory");
  // Delete runs the same code as delete; with no objects it works on the selection.
  cmd::registerHostCommand(registry, "Delete", menuDelete, deleteCommand);

  cmd::registerHostCommand(registry, "hide", plainSyntax(), [](HostCall& call) { return visibilityCommand(call, false); });
  MSyntax show = plainSyntax();
  show.addFlag("a", "above");
  show.addFlag("b", "below");
  cmd::registerHostCommand(registry, "showHidden", show, [](HostCall& call) { return visibilityCommand(call, true); });
}

}  // namespace loom::scenecmds
