#include <gtest/gtest.h>

#include <maya/MFnDagNode.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "cmd/host_state.h"
#include "dg/scene.h"

namespace {

// A fresh host state leaves nothing of the last user's scene behind: no node, no selection.
TEST(HostStateReset, StartsAFreshSceneAndSelection) {
  loom::resetHostState();
  MFnDagNode fn;
  MObject transform = fn.create("transform", "leftOver");
  ASSERT_FALSE(transform.isNull());
  MSelectionList list;
  ASSERT_TRUE(list.add("leftOver"));
  ASSERT_TRUE(MGlobal::setActiveSelectionList(list));

  loom::resetHostState();

  EXPECT_EQ(loom::dg::Scene::get().findByName("leftOver"), nullptr);
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  EXPECT_EQ(active.length(), 0u);
  // The name is free again, so a new node takes it unnumbered.
  MFnDagNode again;
  again.create("transform", "leftOver");
  EXPECT_EQ(again.name(), MString("leftOver"));
  loom::resetHostState();
}

}  // namespace
