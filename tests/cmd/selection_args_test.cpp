// Arguments that name scene objects, read as selection lists.

#include <gmock/gmock.h>

#include <maya/MArgDatabase.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MSelectionList.h>

#include "cmd_fixture.h"
#include "dg/scene.h"

namespace {

// testSelect [-t name] [objects]: keeps the lists its arguments read as, and the statuses.
class SelectArgsCommand : public MPxCommand {
 public:
  // Static so the case body can read what the last doIt saw after the command object is gone. doIt
  // clears both lists before filling them, so a run whose names fail leaves them empty and never
  // holds an earlier run's items.
  static inline MSelectionList objects, target;
  static inline MStatus objectsStatus, targetStatus;
  static void* creator() { return new SelectArgsCommand; }
  static MSyntax newSyntax() {
    MSyntax syntax;
    syntax.addFlag("t", "target", MSyntax::kSelectionItem);
    syntax.setObjectType(MSyntax::kSelectionList, 1);
    // With at least one object required and the selection as default, getObjects falls back to the
    // active selection when no object is named; the second case relies on this.
    syntax.useSelectionAsDefault(true);
    return syntax;
  }
  MStatus doIt(const MArgList& args) override {
    const MArgDatabase db(syntax(), args);
    objects.clear();
    target.clear();
    objectsStatus = db.getObjects(objects);
    // When -t is absent, targetStatus stays success, so only a flag that was actually given can
    // fail it. doIt always returns success, so the case can inspect both statuses even when a name
    // matched nothing.
    targetStatus = db.isFlagSet("t") ? db.getFlagArgument("t", 0, target) : MStatus(MS::kSuccess);
    return MS::kSuccess;
  }
};

class SelectionArgsTest : public CmdTest {
 protected:
  void SetUp() override {
    CmdTest::SetUp();
    // The scene is reset before objA and objB are made, so these creates never meet the previous
    // case's objects.
    loom::dg::resetScene();
    ASSERT_TRUE(loom::cmd::registerCommand("testSelect", SelectArgsCommand::creator, SelectArgsCommand::newSyntax));
    MFnDagNode fn;
    fn.create("transform", "objA");
    fn.create("transform", "objB");
  }
};

TEST_F(SelectionArgsTest, NamedObjectsAndFlagArgumentsReadAsSelectionLists) {
  // objB is named both by -t and as an object: the object list reads two items (objA, objB) and
  // the flag's list one.
  ASSERT_TRUE(run("testSelect -t objB objA objB"));
  EXPECT_TRUE(SelectArgsCommand::objectsStatus);
  EXPECT_EQ(SelectArgsCommand::objects.length(), 2u);
  EXPECT_TRUE(SelectArgsCommand::targetStatus);
  ASSERT_EQ(SelectArgsCommand::target.length(), 1u);
  MDagPath path;
  SelectArgsCommand::target.getDagPath(0, path);
  EXPECT_EQ(path.partialPathName(), MString("objB"));
}

TEST_F(SelectionArgsTest, WithNoObjectNamedTheActiveSelectionIsUsed) {
  MSelectionList active;
  active.add("objB");
  MGlobal::setActiveSelectionList(active);
  ASSERT_TRUE(run("testSelect"));
  ASSERT_EQ(SelectArgsCommand::objects.length(), 1u);
  MDagPath path;
  SelectArgsCommand::objects.getDagPath(0, path);
  EXPECT_EQ(path.partialPathName(), MString("objB"));
}

TEST_F(SelectionArgsTest, ANameMatchingNothingFailsNamingItAndAddsNothing) {
  // One unmatched object name empties the whole list rather than dropping just that name: objA
  // matched, yet the length is 0. Each unmatched name, whether flag argument or object, gets its
  // own error naming it.
  ASSERT_TRUE(run("testSelect -t nowhere objA missing"));
  EXPECT_FALSE(SelectArgsCommand::objectsStatus);
  EXPECT_EQ(SelectArgsCommand::objects.length(), 0u);
  EXPECT_FALSE(SelectArgsCommand::targetStatus);
  EXPECT_THAT(errors(), ::testing::Contains(::testing::HasSubstr("testSelect: No object matches name: missing")));
  EXPECT_THAT(errors(), ::testing::Contains(::testing::HasSubstr("testSelect: No object matches name: nowhere")));
}

}  // namespace
