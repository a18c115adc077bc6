/*
 * Tests selection lists and the global selection: how items made from paths, objects, components,
 * name strings and plugs are added, merged, copied, filtered, queried and turned back into
 * selection strings. The fixture builds pCube1 at the root and pCube2 under a transform named
 * group1, so that names, wildcards and full paths have known answers. Helpers build and read back
 * single-indexed components and flatten a list into its selection strings for whole-list
 * comparison. Later tests drive MGlobal's active and hilite lists, selection mode and masks,
 * counting change events through a callback that increments an int.
 */
#include <algorithm>

#include <maya/MEventMessage.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>
#include <maya/MStringArray.h>

#include "api_fixture.h"

namespace {

// Adds the ids in the order given; taking a vector lets tests pass id lists they computed.
MObject component(MFn::Type type, std::vector<int> ids) {
  MFnSingleIndexedComponent fn;
  MObject made = fn.create(type);
  for (int id : ids) fn.addElement(id);
  return made;
}

// Reads ids back in their stored order, which the tests compare exactly, so any reordering by a
// merge shows up.
std::vector<int> elementsOf(const MObject& c) {
  MIntArray ids;
  MFnSingleIndexedComponent(c).getElements(ids);
  return ids.loomItems();
}

// Strings come in list order; a component with gaps can yield more than one string for a single
// item, such as two vertex ranges.
std::vector<std::string> strings(const MSelectionList& list) {
  MStringArray all;
  list.getSelectionStrings(all);
  std::vector<std::string> out;
  for (unsigned i = 0; i < all.length(); ++i) out.push_back(all[i].asChar());
  return out;
}

// Event callback; the data pointer must point at an int, which goes up by one per event.
void count(void* data) { ++*static_cast<int*>(data); }

}  // namespace

class SelectionTest : public ApiTest {
 protected:
  // cube2 is reparented under group1, so its full path runs through group1 while pCube1 stays at
  // the root.
  void SetUp() override {
    ApiTest::SetUp();
    cube = makeCube("pCube1");
    cube2 = makeCube("pCube2");
    group = MFnDagNode().create("transform");
    MFnDependencyNode(group).setName("group1");
    MFnDagNode(group).addChild(cube2);
  }
  MObject cube, cube2, group;
};

TEST_F(SelectionTest, ComponentsCarryTheShapePathAndMergePerObject) {
  MSelectionList list;
  ASSERT_TRUE(list.add(pathOf(cube), component(MFn::kMeshVertComponent, {1, 2})));
  // The true flag merges these vertices into the first item; without it, the edge component below
  // becomes an item of its own.
  ASSERT_TRUE(list.add(pathOf(cube), component(MFn::kMeshVertComponent, {2, 5}), true));
  ASSERT_TRUE(list.add(pathOf(cube), component(MFn::kMeshEdgeComponent, {0})));
  ASSERT_EQ(list.length(), 2u);
  MDagPath path;
  MObject c;
  ASSERT_TRUE(list.getDagPath(0, path, c));
  // The item is stored under the shape's path, though the transform's path was given.
  EXPECT_EQ(path.fullPathName(), "|pCube1|pCube1Shape");
  EXPECT_EQ(c.apiType(), MFn::kMeshVertComponent);
  // Merging keeps the first component's order and appends only the ids it lacked: 1, 2, then 5.
  EXPECT_EQ(elementsOf(c), (std::vector<int>{1, 2, 5}));
  MObject node;
  list.getDependNode(0, node);
  EXPECT_EQ(node, shapeOf(cube));

  // Without merging an empty component is kept as an item of its own, selecting nothing.
  ASSERT_TRUE(list.add(pathOf(cube), component(MFn::kMeshVertComponent, {})));
  ASSERT_EQ(list.length(), 3u);
  list.getDagPath(2, path, c);
  EXPECT_TRUE(MFnComponent(c).isEmpty());

  // The list copies what it is given: a later change of the component object does not reach it.
  MObject mine = component(MFn::kMeshPolygonComponent, {0});
  MSelectionList other;
  other.add(pathOf(cube2), mine);
  MFnSingleIndexedComponent(mine).addElement(3);
  other.getDagPath(0, path, c);
  EXPECT_EQ(elementsOf(c), (std::vector<int>{0}));

  // Nor does a change of a component it handed out.
  MFnSingleIndexedComponent(c).addElement(4);
  other.getDagPath(0, path, c);
  EXPECT_EQ(elementsOf(c), (std::vector<int>{0}));

  // Whole objects are listed once.
  MSelectionList objects;
  // Adding by object, by path and with merging all name the same transform, so one item remains.
  objects.add(cube);
  objects.add(pathOf(cube));
  objects.add(cube, true);
  EXPECT_EQ(objects.length(), 1u);
}

TEST_F(SelectionTest, MergeStrategiesOnComponents) {
  struct Case {
    const char* name;
    MSelectionList::MergeStrategy strategy;
    std::vector<int> with;
    std::vector<int> expected;  // empty: the item is gone
  };
  // Each case starts from vertices {0, 1, 3}. XOR drops 1, keeps 0 and 3 in place and appends 2;
  // removing all three empties the item.
  const Case cases[] = {
      {"normal joins", MSelectionList::kMergeNormal, {3, 6}, {0, 1, 3, 6}},
      {"remove takes away", MSelectionList::kRemoveFromList, {1, 7}, {0, 3}},
      {"remove all drops the item", MSelectionList::kRemoveFromList, {0, 1, 3}, {}},
      {"xor toggles", MSelectionList::kXORWithList, {1, 2}, {0, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MSelectionList list;
    list.add(pathOf(cube), component(MFn::kMeshVertComponent, {0, 1, 3}));
    list.add(cube2);
    MSelectionList other;
    other.add(pathOf(cube), component(MFn::kMeshVertComponent, c.with));
    ASSERT_TRUE(list.merge(other, c.strategy));
    // cube2 is the second item; when the component item is emptied it vanishes and cube2 alone is
    // left.
    ASSERT_EQ(list.length(), c.expected.empty() ? 1u : 2u);
    if (c.expected.empty()) continue;
    MDagPath path;
    MObject got;
    list.getDagPath(0, path, got);
    EXPECT_EQ(elementsOf(got), c.expected);
  }
}

// A list hands out copies of its components: a large one (its members kept as flags too) read back and added
// to still holds each id once, and the list's own is not changed by it.
TEST_F(SelectionTest, LargeComponentsReadBackAreCopiesWithTheirMembers) {
  std::vector<int> ids;
  // Forty ids, 78 down to 0 by twos; read-back must keep this descending order.
  for (int id = 39; id >= 0; --id) ids.push_back(id * 2);
  MSelectionList list;
  list.add(pathOf(cube), component(MFn::kMeshEdgeComponent, ids));
  MDagPath path;
  MObject copy;
  ASSERT_TRUE(list.getDagPath(0, path, copy));
  EXPECT_EQ(elementsOf(copy), ids);
  MFnSingleIndexedComponent fn(copy);
  // Adding 10 again changes nothing; 101 and 1 are new and are appended in the order added.
  fn.addElement(10);   // there already
  fn.addElement(101);  // past every id it had
  fn.addElement(1);
  std::vector<int> grown = ids;
  grown.insert(grown.end(), {101, 1});
  EXPECT_EQ(elementsOf(copy), grown);
  MObject again;
  // A second read-back still shows only the original ids, so the additions reached the copy alone.
  ASSERT_TRUE(list.getDagPath(0, path, again));
  EXPECT_EQ(elementsOf(again), ids);
}

// What remove and toggle leave of a large component (its members kept as flags), whatever the order of its
// ids, still knows its members: merging ids it has adds none of them twice.
TEST_F(SelectionTest, WhatRemoveAndToggleLeaveOfALargeComponentKeepsItsMembers) {
  std::vector<int> descending;
  for (int id = 39; id >= 0; --id) descending.push_back(id * 2);
  struct Case {
    const char* name;
    MSelectionList::MergeStrategy strategy;
    std::vector<int> with;
  };
  const Case cases[] = {
      {"remove, the highest and the last among them", MSelectionList::kRemoveFromList, {78, 40, 0}},
      {"remove, leaving a small component", MSelectionList::kRemoveFromList,
       std::vector<int>(descending.begin(), descending.begin() + 30)},
      {"toggle", MSelectionList::kXORWithList, {78, 1, 0, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Expected is the original ids in descending order minus those in with; for toggle, ids of
    // with missing from the original are appended in with's order, so {78, 1, 0, 99} drops 78 and
    // 0 and appends 1 and 99.
    std::vector<int> expected;
    for (int id : descending)
      if (std::find(c.with.begin(), c.with.end(), id) == c.with.end()) expected.push_back(id);
    if (c.strategy == MSelectionList::kXORWithList)
      for (int id : c.with)
        if (std::find(descending.begin(), descending.end(), id) == descending.end()) expected.push_back(id);
    MSelectionList list;
    list.add(pathOf(cube), component(MFn::kMeshEdgeComponent, descending));
    MSelectionList change;
    change.add(pathOf(cube), component(MFn::kMeshEdgeComponent, c.with));
    ASSERT_TRUE(list.merge(change, c.strategy));
    // Every id it holds merged again, and one new id: only the new one joins.
    MSelectionList again;
    // Merging every surviving id plus 200 must append only 200, showing the component still
    // recognises its members after the change.
    std::vector<int> more = expected;
    more.push_back(200);
    again.add(pathOf(cube), component(MFn::kMeshEdgeComponent, more));
    ASSERT_TRUE(list.merge(again, MSelectionList::kMergeNormal));
    expected.push_back(200);
    MDagPath path;
    MObject got;
    ASSERT_TRUE(list.getDagPath(0, path, got));
    EXPECT_EQ(elementsOf(got), expected);
  }
}

TEST_F(SelectionTest, HasItemToggleRemoveAndReplace) {
  MSelectionList list;
  list.add(pathOf(cube), component(MFn::kMeshPolygonComponent, {1, 2}));
  // hasItem needs every given element selected, while hasItemPartly needs only one, and a null
  // component matches any item on that path; vertices never match a face item, even on the same
  // shape.
  EXPECT_TRUE(list.hasItem(pathOf(cube), component(MFn::kMeshPolygonComponent, {2})));
  EXPECT_FALSE(list.hasItem(pathOf(cube), component(MFn::kMeshPolygonComponent, {2, 3})));
  EXPECT_TRUE(list.hasItemPartly(pathOf(cube), component(MFn::kMeshPolygonComponent, {2, 3})));
  EXPECT_FALSE(list.hasItem(pathOf(cube)));  // only faces of it
  EXPECT_TRUE(list.hasItemPartly(pathOf(cube), MObject::kNullObj));
  EXPECT_FALSE(list.hasItemPartly(pathOf(cube), component(MFn::kMeshVertComponent, {1})));

  // Toggling a whole object adds it when absent and removes it when present.
  ASSERT_TRUE(list.toggle(pathOf(cube2)));
  EXPECT_TRUE(list.hasItem(cube2));
  ASSERT_TRUE(list.toggle(pathOf(cube2)));
  EXPECT_FALSE(list.hasItem(cube2));

  // replace swaps item 0, the face item, for cube2 in place.
  ASSERT_TRUE(list.replace(0, cube2));
  EXPECT_TRUE(list.hasItem(cube2));
  // Index 3 is past the single item, so remove fails; the list still holds one item, which the
  // next remove takes away.
  EXPECT_EQ(list.remove(3), MS::kInvalidParameter);
  ASSERT_TRUE(list.remove(0));
  EXPECT_TRUE(list.isEmpty());
  MDagPath path;
  // Reading from an empty list fails with kInvalidParameter.
  EXPECT_EQ(list.getDagPath(0, path), MS::kInvalidParameter);
}

TEST_F(SelectionTest, NamesPatternsComponentsAndPlugs) {
  struct Case {
    const char* name;
    std::vector<std::string> strings;
  };
  // Wildcards match transforms and shapes alike. f[*] expands to the cube's six faces, a map range
  // past the end is clipped to its fourteen UVs, and a component named through the shape reads
  // back under the transform's name.
  const Case cases[] = {
      {"pCube1", {"pCube1"}},
      {"|group1|pCube2", {"pCube2"}},
      {"pCube*", {"pCube1", "pCube1Shape", "pCube2", "pCube2Shape"}},
      {"pCube?Shape", {"pCube1Shape", "pCube2Shape"}},
      {"pCube1.vtx[3:7]", {"pCube1.vtx[3:7]"}},
      {"pCube1.e[2]", {"pCube1.e[2]"}},
      {"pCube1.f[*]", {"pCube1.f[0:5]"}},
      {"pCube1.map[0:99]", {"pCube1.map[0:13]"}},
      {"pCube1Shape.vtx[1]", {"pCube1.vtx[1]"}},
      {"pCube1.visibility", {"pCube1.visibility"}},
      {"group1", {"group1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MSelectionList list;
    ASSERT_TRUE(list.add(MString(c.name)));
    EXPECT_EQ(strings(list), c.strings);
  }
  MSelectionList list;
  list.add("pCube1.vtx[1]");
  MDagPath path;
  MObject c;
  // A component named through the transform still resolves to the shape's path.
  ASSERT_TRUE(list.getDagPath(0, path, c));
  EXPECT_EQ(path.node(), shapeOf(cube));
  MPlug plug;
  // The short attribute name v resolves to the plug's long name.
  list.add("pCube1.v");
  ASSERT_TRUE(list.getPlug(1, plug));
  EXPECT_EQ(plug.name(), "pCube1.visibility");
}

TEST_F(SelectionTest, ANameThatMatchesNothingFailsAndLeavesTheListAsItWas) {
  MSelectionList list;
  list.add("pCube1.vtx[0]");
  // Unknown names, wildcards with no match, a vertex past the cube's eight, a reversed range, a
  // missing attribute, components on a non-mesh, a non-numeric index and the empty string must all
  // fail.
  for (const char* name : {"nothing", "pSphere*", "pCube1.vtx[8]", "pCube1.vtx[2:1]", "pCube1.noSuchAttr",
                           "group1.vtx[0]", "pCube1.vtx[x]", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(list.add(MString(name)));
    // The earlier item survives each failed add unchanged.
    EXPECT_EQ(strings(list), (std::vector<std::string>{"pCube1.vtx[0]"}));
  }
}

TEST_F(SelectionTest, TheMeshFilterYieldsMeshTransformsShapesAndComponents) {
  MSelectionList list;
  list.add(group);                                                            // no mesh of its own
  list.add(cube);                                                             // transform of a mesh
  list.add(pathOf(cube2), component(MFn::kMeshPolygonComponent, {1}));        // faces
  list.add(pathOf(cube), component(MFn::kMeshVertComponent, {4}));            // vertices
  list.add(shapeOf(cube2));                                                   // a shape
  list.add(MFnDependencyNode(cube).findPlug("visibility"));                   // a plug
  struct Case {
    MFn::Type filter;
    std::vector<std::string> strings;
  };
  // kMesh takes mesh transforms, component items and shapes, but not group1 or the plug.
  // kMeshComponent takes only component items, kTransform takes both transforms, and kInvalid
  // applies no filter and yields every item in order.
  const Case cases[] = {
      {MFn::kMesh, {"pCube1", "pCube2.f[1]", "pCube1.vtx[4]", "pCube2Shape"}},
      {MFn::kMeshVertComponent, {"pCube1.vtx[4]"}},
      {MFn::kMeshComponent, {"pCube2.f[1]", "pCube1.vtx[4]"}},
      {MFn::kTransform, {"group1", "pCube1"}},
      {MFn::kInvalid, {"group1", "pCube1", "pCube2.f[1]", "pCube1.vtx[4]", "pCube2Shape", "pCube1.visibility"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    std::vector<std::string> seen;
    for (MItSelectionList it(list, c.filter); !it.isDone(); it.next()) {
      MStringArray s;
      it.getStrings(s);
      // Only the first string of each item is recorded.
      seen.push_back(s[0].asChar());
      MDagPath path;
      MObject comp;
      // Component items count as DAG items, whichever filter lets them through.
      if (it.hasComponents()) {
        ASSERT_TRUE(it.getDagPath(path, comp));
        EXPECT_EQ(path.apiType(), MFn::kMesh);  // component items carry the shape's path
        EXPECT_EQ(it.itemType(), MItSelectionList::kDagSelectionItem);
      }
    }
    EXPECT_EQ(seen, c.strings);
  }
  // Filtered to polygon components, the iterator starts on the face item, skipping the items
  // before it.
  MItSelectionList it(list, MFn::kMeshPolygonComponent);
  MDagPath path;
  MObject comp;
  ASSERT_TRUE(it.getDagPath(path, comp));
  EXPECT_EQ(elementsOf(comp), (std::vector<int>{1}));
  // After setFilter the iterator stands on the first item that passes, here group1.
  ASSERT_TRUE(it.setFilter(MFn::kInvalid));
  MObject node;
  it.getDependNode(node);
  EXPECT_EQ(node, group);
}

TEST_F(SelectionTest, ActiveSelectionAdjustmentsKeepOrderAndFireTheEvent) {
  int changes = 0;
  // Counts every change to the active list; the callback is removed at the end so it does not keep
  // firing into a dead local.
  MCallbackId id = MEventMessage::addEventCallback("SelectionChanged", count, &changes);
  auto active = [] {
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    return strings(list);
  };
  // kReplaceList empties the list first; the later calls with no mode append at the tail.
  ASSERT_TRUE(MGlobal::selectByName("pCube2", MGlobal::kReplaceList));
  ASSERT_TRUE(MGlobal::selectByName("pCube1.vtx[0:3]"));
  ASSERT_TRUE(MGlobal::selectByName("group1"));
  EXPECT_EQ(active(), (std::vector<std::string>{"pCube2", "pCube1.vtx[0:3]", "group1"}));

  MSelectionList change;
  change.add("pCube1.vtx[2:5]");
  // Toggling vtx[2:5] against vtx[0:3] keeps 0:1 and adds 4:5, which read back as two ranges in
  // the one item's place.
  ASSERT_TRUE(MGlobal::setActiveSelectionList(change, MGlobal::kXORWithList));
  EXPECT_EQ(active(), (std::vector<std::string>{"pCube2", "pCube1.vtx[0:1]", "pCube1.vtx[4:5]", "group1"}));
  ASSERT_TRUE(MGlobal::setActiveSelectionList(change, MGlobal::kRemoveFromList));
  EXPECT_EQ(active(), (std::vector<std::string>{"pCube2", "pCube1.vtx[0:1]", "group1"}));
  // Adding 2:5 to 0:1 joins them into the single range 0:5.
  ASSERT_TRUE(MGlobal::setActiveSelectionList(change, MGlobal::kAddToList));
  EXPECT_EQ(active(), (std::vector<std::string>{"pCube2", "pCube1.vtx[0:5]", "group1"}));
  ASSERT_TRUE(MGlobal::setActiveSelectionList(change, MGlobal::kReplaceList));
  EXPECT_EQ(active(), (std::vector<std::string>{"pCube1.vtx[2:5]"}));
  // kAddToHeadOfList puts cube2 before the existing item rather than after it.
  ASSERT_TRUE(MGlobal::select(cube2, MGlobal::kAddToHeadOfList));
  EXPECT_EQ(active(), (std::vector<std::string>{"pCube2", "pCube1.vtx[2:5]"}));
  EXPECT_TRUE(MGlobal::isSelected(cube2));
  // Eight calls above changed the list, one event each.
  EXPECT_EQ(changes, 8);

  // A bad name changes nothing and tells nobody.
  EXPECT_FALSE(MGlobal::selectByName("nothing", MGlobal::kReplaceList));
  EXPECT_EQ(active(), (std::vector<std::string>{"pCube2", "pCube1.vtx[2:5]"}));
  EXPECT_EQ(changes, 8);

  // An empty component selects nothing; a deleted node drops out.
  MSelectionList empty;
  empty.add(pathOf(cube2), component(MFn::kMeshVertComponent, {}));
  // The empty component adds nothing, so the list keeps its two items.
  MGlobal::setActiveSelectionList(empty, MGlobal::kAddToList);
  EXPECT_EQ(active().size(), 2u);
  // Unselecting vertices 2 to 5 empties the vertex item, which then drops out.
  MGlobal::unselect(pathOf(cube), component(MFn::kMeshVertComponent, {2, 3, 4, 5}));
  EXPECT_EQ(active(), (std::vector<std::string>{"pCube2"}));
  loom::dg::Deletion deletion;
  // Deleting cube2's node removes it from the active list without any explicit unselect.
  loom::dg::deleteNode(*loom::dg::nodeOf(cube2), deletion);
  EXPECT_TRUE(active().empty());
  ASSERT_TRUE(MGlobal::clearSelectionList());
  MMessage::removeCallback(id);
}

// A list that never held items is copied, assigned, merged and read into like any other: an empty source
// leaves the target empty, whatever the target held.
TEST_F(SelectionTest, EmptyListsCopyAssignAndReadLikeListedOnes) {
  MSelectionList listed;
  listed.add(pathOf(cube), component(MFn::kMeshPolygonComponent, {1, 2}));
  const std::vector<std::string> faces{"pCube1.f[1:2]"};
  const MSelectionList empty;

  MSelectionList target = listed;
  // Assigning an empty list over a filled one empties it, and assigning a list to itself keeps its
  // items.
  target = empty;
  EXPECT_TRUE(target.isEmpty());
  target = listed;
  EXPECT_EQ(strings(target), faces);
  const MSelectionList& same = target;
  target = same;
  EXPECT_EQ(strings(target), faces);

  MSelectionList grown = empty;
  EXPECT_EQ(grown.length(), 0u);
  EXPECT_TRUE(MItSelectionList(grown).isDone());
  ASSERT_TRUE(grown.merge(listed));
  // Merging a list with itself adds nothing, since every item is already there.
  ASSERT_TRUE(grown.merge(grown));
  EXPECT_EQ(strings(grown), faces);
  ASSERT_TRUE(grown.merge(empty));
  EXPECT_EQ(strings(grown), faces);

  MGlobal::clearSelectionList();
  MSelectionList read = listed;
  // Reading the active list into a list replaces what it held rather than appending to it.
  MGlobal::getActiveSelectionList(read);
  EXPECT_TRUE(read.isEmpty());
  read = listed;
  ASSERT_TRUE(MGlobal::setHiliteList(empty));
  MGlobal::getHiliteList(read);
  EXPECT_TRUE(read.isEmpty());
  ASSERT_TRUE(MGlobal::setActiveSelectionList(listed));
  MSelectionList fresh;
  MGlobal::getActiveSelectionList(fresh);
  EXPECT_EQ(strings(fresh), faces);
}

// The hilite list is kept apart from the selection: replacing the selection leaves it as set.
TEST_F(SelectionTest, HiliteListIsSeparateFromTheSelection) {
  MSelectionList hilite;
  hilite.add(cube);
  hilite.add(group);
  ASSERT_TRUE(MGlobal::setHiliteList(hilite));
  MGlobal::selectByName("pCube2", MGlobal::kReplaceList);
  MSelectionList got;
  MGlobal::getHiliteList(got);
  EXPECT_EQ(strings(got), (std::vector<std::string>{"pCube1", "group1"}));
  MGlobal::getActiveSelectionList(got);
  EXPECT_EQ(strings(got), (std::vector<std::string>{"pCube2"}));
}

TEST_F(SelectionTest, ModeAndMaskChangesFireSelectTypeChanged) {
  int changes = 0;
  // Counts selection mode and mask changes; setting a mode it already has fires nothing.
  MCallbackId id = MEventMessage::addEventCallback("SelectTypeChanged", count, &changes);
  EXPECT_EQ(MGlobal::selectionMode(), MGlobal::kSelectObjectMode);
  EXPECT_TRUE(MGlobal::objectSelectionMask().intersects(MSelectionMask::kSelectMeshes));
  EXPECT_TRUE(MGlobal::componentSelectionMask().intersects(MSelectionMask::kSelectMeshVerts));

  ASSERT_TRUE(MGlobal::setSelectionMode(MGlobal::kSelectComponentMode));
  ASSERT_TRUE(MGlobal::setSelectionMode(MGlobal::kSelectComponentMode));  // no change: no event
  MSelectionMask faces(MSelectionMask::kSelectMeshFaces);
  faces.addMask(MSelectionMask::kSelectMeshUVs);
  ASSERT_TRUE(MGlobal::setComponentSelectionMask(faces));
  EXPECT_TRUE(MGlobal::componentSelectionMask().intersects(MSelectionMask::kSelectMeshUVs));
  EXPECT_FALSE(MGlobal::componentSelectionMask().intersects(MSelectionMask::kSelectMeshVerts));
  ASSERT_TRUE(MGlobal::setObjectSelectionMask(MSelectionMask(MSelectionMask::kSelectMeshes)));
  loom::api::setObjectComponentSelectionMask(MSelectionMask::kSelectMeshEdges);
  EXPECT_TRUE(loom::api::objectComponentSelectionMask().intersects(MSelectionMask::kSelectMeshEdges));
  // Four changes fired: the mode, the component mask, the object mask and the object-component
  // mask; the repeated mode set added none.
  EXPECT_EQ(changes, 4);
  // kSelectMeshComponents covers UVs, while the objects mask holds no vertex type.
  EXPECT_TRUE(MSelectionMask(MSelectionMask::kSelectMeshComponents).intersects(MSelectionMask::kSelectMeshUVs));
  EXPECT_FALSE(MSelectionMask(MSelectionMask::kSelectObjectsMask).intersects(MSelectionMask::kSelectMeshVerts));

  // resetSelectionState brings the mode back to object mode for later tests.
  loom::api::resetSelectionState();
  EXPECT_EQ(MGlobal::selectionMode(), MGlobal::kSelectObjectMode);
  MMessage::removeCallback(id);
}
