// The context toolkit as the modelling context uses it: activation and deactivation, the hover preview and
// what wipes it, the select-type queries, the radius drag and its ring, and a feedback node deleted under
// the tool.
#include "toolcontext_fixture.h"

#include <algorithm>

#include <maya/MFnDagNode.h>

namespace {

std::vector<loom::dg::CallbackInfo> callbacksOf(const void* context) {
  std::vector<loom::dg::CallbackInfo> found;
  for (const loom::dg::CallbackInfo& info : loom::dg::liveCallbacks())
    if (info.clientData == context) found.push_back(info);
  return found;
}

std::string kindsOf(const std::vector<loom::dg::CallbackInfo>& callbacks) {
  std::vector<std::string> kinds;
  for (const loom::dg::CallbackInfo& info : callbacks) kinds.push_back(info.kind + ":" + info.node + info.event);
  std::sort(kinds.begin(), kinds.end());
  std::string all;
  for (const std::string& k : kinds) all += k + " ";
  return all;
}

}  // namespace

TEST_F(ToolContextTest, EachSetupMakesOneFeedbackNodeAndEachCleanupTakesItAndTheCallbacksAway) {
  makeMesh(gridDesc(4), "grid");
  hiliteForStrokes("grid");
  // A node of the feedback name left from an earlier session is replaced.
  setUp("createNode drawLocator -n ktLoomWorksDrawSSPointLocator");
  ASSERT_EQ(feedbackNodeCount(), 1);
  modelingContext* context = activate();
  ASSERT_NE(context, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) setUp("setToolTo " + contextName);
    EXPECT_EQ(feedbackNodeCount(), 1);
    EXPECT_EQ(queryStrings("ls ktLoomWorksDrawSSPointLocator").size(), 1u);
    EXPECT_TRUE(context->feedbackNodeAlive());
    EXPECT_EQ(kindsOf(callbacksOf(context)), "event:SelectTypeChanged nodeDirtyPlug:persp timer: ");
    EXPECT_EQ(queryInt("tumbleCtx -q -localTumble tumbleContext"), 1);
    // The feedback node's creation leaves the user where they were: the hilited mesh in vertex mode.
    EXPECT_EQ(queryStrings("ls -hl"), std::vector<std::string>{"grid"});
    EXPECT_EQ(queryInt("selectMode -q -component"), 1);
    EXPECT_EQ(queryInt("selectType -q -v"), 1);

    deactivate();
    EXPECT_EQ(feedbackNodeCount(), 0);
    EXPECT_TRUE(callbacksOf(context).empty());
    EXPECT_EQ(context->timerId, 0u);
    EXPECT_EQ(queryInt("tumbleCtx -q -localTumble tumbleContext"), 0);
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(ToolContextTest, LocalTumbleFoundOnStaysOn) {
  setUp("tumbleCtx -e -localTumble 1 tumbleContext");
  modelingContext* context = activate();
  EXPECT_FALSE(context->tumbleTurnedOn);
  deactivate();
  EXPECT_EQ(queryInt("tumbleCtx -q -localTumble tumbleContext"), 1);
}

TEST_F(ToolContextTest, AViewInIsolateSelectModeGetsTheFeedbackNode) {
  MString panel;
  ASSERT_TRUE(MGlobal::executeCommand("paneLayout -q -pane1 viewPanes", panel, false, false));
  setUp("isolateSelect -state 1 " + std::string(panel.asChar()));
  activate();
  const std::vector<std::string> members = queryStrings("isolateSelect -q " + std::string(panel.asChar()));
  EXPECT_NE(std::find(members.begin(), members.end(), "ktLoomWorksDrawSSPointLocator"), members.end());
}

TEST_F(ToolContextTest, HoverPreviewsTheComponentUnderTheCursorUntilTheCameraMoves) {
  makeMesh(gridDesc(4), "grid");
  hiliteForStrokes("grid");
  modelingContext* context = activate();
  setUp("select -cl");
  toolSettings.multicomp = false;
  // Vertices: the select-type callback makes them the component to preview.
  setUp("selectType -eg 1");
  setUp("selectType -eg 0 -v 1");
  ASSERT_EQ(context->componentType, 1);

  hoverAt(*context, pixelOf(MPoint(1.05, 0.95, 0)));
  const MPointArray highlight = plugPoints(context->drawLocator, drawLocator::componentPointArray);
  ASSERT_EQ(highlight.length(), 1u);
  EXPECT_EQ(highlight[0], MPoint(1, 1, 0));
  EXPECT_TRUE(context->hoverDrawn);

  // Moving the camera wipes the preview, which would otherwise stand where the mesh no longer is.
  setUp("move -r 0 0 1 persp");
  EXPECT_EQ(plugPoints(context->drawLocator, drawLocator::componentPointArray).length(), 0u);
  EXPECT_EQ(plugPoints(context->drawLocator, drawLocator::radiusPointArray).length(), 0u);
  EXPECT_FALSE(context->hoverDrawn);

  // Off the view the timer does nothing.
  hoverAt(*context, Pixel{-5, 300});
  EXPECT_FALSE(context->hoverDrawn);
}

TEST_F(ToolContextTest, SelectTypeQueriesPreferEdgesThenFacesThenVertices) {
  modelingContext* context = activate();
  toolSettings.multicomp = false;
  struct Case {
    bool componentMode;
    int v, fc, eg;
    int selectType;     // querySelectType
    int componentType;  // updateComponentType
  };
  const Case cases[] = {
      {true, 1, 0, 0, 0, 1}, {true, 0, 0, 1, 1, 3}, {true, 0, 1, 0, 2, 2}, {true, 1, 1, 1, 1, 3},
      {true, 1, 1, 0, 2, 2}, {true, 0, 0, 0, 3, 0}, {false, 0, 1, 0, 2, 2}, {false, 0, 0, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.componentMode) + " " + std::to_string(c.v) + std::to_string(c.fc) +
                 std::to_string(c.eg));
    setUp(c.componentMode ? "selectMode -component" : "selectMode -object");
    const std::string flags = c.componentMode ? "selectType" : "selectType -ocm";
    setUp(flags + " -v " + std::to_string(c.v) + " -fc " + std::to_string(c.fc) + " -eg " + std::to_string(c.eg));
    EXPECT_EQ(modelingContext::querySelectType(), c.selectType);
    // The "SelectTypeChanged" callback has run updateComponentType.
    EXPECT_EQ(context->componentType, c.componentType);
    // Filling an unset kind from the select type, and leaving a set one.
    context->componentType = 0;
    context->componentTypeFromSelectType();
    EXPECT_EQ(context->componentType, c.componentType);
    context->componentType = 2;
    context->componentTypeFromSelectType();
    EXPECT_EQ(context->componentType, 2);
  }
  toolSettings.multicomp = true;
  context->updateComponentType();
  EXPECT_EQ(context->componentType, 0);
}

TEST_F(ToolContextTest, MiddleDragSetsTheBrushRadiusAndDrawsASixtyOnePointRing) {
  makeMesh(gridDesc(4), "grid");
  hiliteForStrokes("grid");
  modelingContext* context = activate();
  setUp("select -cl");
  const Pixel onMesh = pixelOf(MPoint(0.5, 0.5, 0));
  const Pixel offMesh{20, 180};
  struct Case {
    const char* what;
    Pixel press;
    int dx, dy;
    double startRadius;
    bool grows;  // else shrinks (or stays at 0)
  };
  const Case cases[] = {
      {"right grows", onMesh, 30, 0, 1.0, true},
      {"left shrinks", onMesh, -30, 0, 3.0, false},
      {"straight up shrinks", onMesh, 0, 30, 3.0, false},
      {"never below 0", onMesh, -150, 0, 1.0, false},
      {"no mesh: on the view ray", offMesh, 30, 0, 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toolSettings.brushRadius = c.startRadius;
    context->radiusAtPress = c.startRadius;
    const Pixel to = offset(c.press, c.dx, c.dy);
    mouse("press", c.press, kNone, "middle");
    mouse("drag", to, kNone, "middle");
    // The distance between the press and the cursor: in the mesh's plane (z = 0) when the press hit it,
    // else 40 units along each ray.
    M3dView view = M3dView::active3dView();
    MPoint n0, f0, n1, f1;
    view.viewToWorld(c.press.x, c.press.y, n0, f0);
    view.viewToWorld(to.x, to.y, n1, f1);
    const bool onTheMesh = c.press.x == onMesh.x;
    const auto along = [onTheMesh](const MPoint& n, const MPoint& f) {
      const MVector direction = (f - n).normal();
      return n + direction * (onTheMesh ? -n.z / direction.z : 40.0);
    };
    const double d = (along(n1, f1) - along(n0, f0)).length();
    const double expected = std::max(0.0, c.grows ? c.startRadius + d : c.startRadius - d);
    EXPECT_NEAR(toolSettings.brushRadius, expected, onTheMesh ? 1e-3 : 1e-9);
    const MPointArray ring = plugPoints(context->drawLocator, drawLocator::radiusPointArray);
    EXPECT_EQ(ring.length(), 61u);
    mouse("release", to, kNone, "middle");
    EXPECT_EQ(context->radiusAtPress, toolSettings.brushRadius);
    EXPECT_EQ(queryInt("undoInfo -q"), 0);  // a radius drag records nothing
  }
}

TEST_F(ToolContextTest, AFeedbackNodeDeletedUnderTheToolIsNeverWrittenNorDeletedAgain) {
  const MDagPath grid = makeMesh(gridDesc(4), "grid");
  hiliteForStrokes("grid");
  modelingContext* context = activate();
  setUp("select -cl");
  const MPointArray before = worldPoints(grid);
  const Pixel press = pixelOf(MPoint(0.5, 0.5, 0));
  mouse("press", press, kCtrl);
  ASSERT_TRUE(MGlobal::executeCommand("delete ktLoomWorksDrawSSPointLocator", false, true));
  EXPECT_FALSE(context->feedbackNodeAlive());
  mouse("drag", offset(press, 10, 10), kCtrl);
  mouse("release", offset(press, 10, 10), kCtrl);
  hoverAt(*context, press);
  // The stroke itself went on, and is undoable.
  EXPECT_NE(worldPoints(grid)[12], before[12]);
  EXPECT_TRUE(errors().empty()) << lastError();
  deactivate();
  EXPECT_EQ(feedbackNodeCount(), 0);
  // The stroke undoes, then the user's deletion: the node comes back, and the next setup replaces it.
  setUp("undo");
  EXPECT_EQ(worldPoints(grid)[12], before[12]);
  setUp("undo");
  EXPECT_EQ(feedbackNodeCount(), 1);
  setUp("setToolTo " + contextName);
  EXPECT_EQ(feedbackNodeCount(), 1);
  EXPECT_TRUE(context->feedbackNodeAlive());
}
