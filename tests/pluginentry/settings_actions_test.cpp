// ktSetCommands' actions on the scene, each driven as the artist drives it: by clicking the interface
// script's own controls in the headless panels (the framing by the script's hotkey procedure, which reads
// the cursor in the viewport), with its effect checked, and its bad input refused with the scene unchanged.
#include <cmath>

#include <maya/M3dView.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include "cmd/command_log.h"
#include "cmd/ui_registry.h"
#include "loom/platform/internet.h"
#include "loopback_server.h"
#include "pluginentry_fixture.h"
#include "view/views.h"

namespace {

// Each test starts from the plug-in loaded in the interactive state with both panels built, a new
// scene, a 200 by 200 view whose camera sits at (0, 0, 20) looking down -z, and empty dialog and
// message logs, so every click and every camera sum below starts from known values.
class SettingsActionsTest : public PluginEntryTest {
 protected:
  void SetUp() override {
    PluginEntryTest::SetUp();
    loom::view::resetViews();
    // The load must come first: the window checks just below rely on the panels it builds, and the
    // new scene after it clears the scene while leaving both windows in place.
    ASSERT_TRUE(load());  // interactive: the script builds both panels after the load
    ASSERT_TRUE(run("file -f -new"));
    ASSERT_EQ(runInt("window -ex kt_modeling_ui"), 1);
    ASSERT_EQ(runInt("window -ex customUvWindow_ZENK"), 1);
    // This size fixes the pixel grid that CustomFrameTest's cursor positions are measured on; its
    // centre is (100, 100).
    ASSERT_TRUE(run("loomView -e -size 200 200"));
    MDagPath camera;
    M3dView::active3dView().getCamera(camera);
    // MFnCamera::set takes eye, view direction, up direction, horizontal field of view in radians,
    // and aspect ratio; an aspect of 1.0 matches the square view.
    MFnCamera(camera).set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
    // The logs are cleared last, so the dialogs and messages from the load and the new scene, such
    // as a load-time update dialog, never count in a test's checks.
    loom::cmd::clearDialogLog();
    loom::clearMessages();
  }
  void TearDown() override {
    // The plug-in's nodes go before it does: the views' draw overrides and the undo queue hold them too.
    run("select -cl; file -f -new");
    // The views are reset after the new scene and before the base class's own teardown.
    loom::view::resetViews();
    PluginEntryTest::TearDown();
  }

  // Clicks the control of the window (or menu bar) whose label is `label`, as the artist would.
  static bool click(const std::string& window, const std::string& label) {
    // Walks every UI element and clicks the first one whose label matches and whose path starts
    // with the window name followed by "|". rfind(prefix, 0) == 0 is a starts-with test, so
    // "kt_modeling_ui|...|Pin" matches "kt_modeling_ui" but a window named "kt_modeling_ui2" does
    // not.
    for (loom::cmd::UiElement* element : loom::cmd::hostState().ui().all()) {
      if (element->get("label").asString() != label) continue;
      if (element->path().rfind(window + "|", 0) != 0) continue;
      return bool(loom::cmd::clickUi(element->path()));
    }
    // When no control matches, a non-fatal failure is recorded and false is returned, so the
    // caller's ASSERT_TRUE then stops the test.
    ADD_FAILURE() << "no control labelled '" << label << "' in " << window;
    return false;
  }
  static bool clickModeling(const std::string& label) { return click("kt_modeling_ui", label); }
  static bool clickUv(const std::string& label) { return click("customUvWindow_ZENK", label); }

  // MGlobal::executeCommand runs here with display and undo off, so setup commands are not echoed
  // and add no step to the undo queue; undo-length comparisons therefore count only the clicks.
  static void setUp(const std::string& text) {
    ASSERT_TRUE(MGlobal::executeCommand(MString(text.c_str()), false, false)) << text;
  }
  // Returns the transform's first shape, or an empty string when listRelatives finds none.
  static std::string shapeOf(const std::string& transform) {
    const std::vector<std::string> shapes = runStrings("listRelatives -s " + transform);
    return shapes.empty() ? std::string() : shapes[0];
  }
  // Reads the shape's "ktparr" int array in its stored order, because the tests compare order. It
  // returns an empty list both when the plug is missing and when the plug holds null data.
  static std::vector<int> pins(const std::string& transform) {
    MSelectionList list;
    list.add(MString(shapeOf(transform).c_str()));
    MObject shape;
    list.getDependNode(0, shape);
    MStatus status;
    // A missing attribute shows up as a false status rather than as an exception.
    const MPlug plug = MFnDependencyNode(shape).findPlug("ktparr", true, &status);
    std::vector<int> ids;
    if (!status) return ids;
    MObject data;
    plug.getValue(data);
    MIntArray stored;
    if (!data.isNull()) MFnIntArrayData(data).copyTo(stored);
    for (unsigned int i = 0; i < stored.length(); ++i) ids.push_back(stored[i]);
    return ids;
  }
  static bool hasPinAttribute(const std::string& transform) {
    return runInt("attributeQuery -n " + shapeOf(transform) + " -ex ktPinnedVertexArray") == 1;
  }
  static std::vector<std::string> pinLocators() { return runStrings("ls -type pinLocator"); }
  static std::vector<std::string> selection() { return runStrings("ls -sl -fl"); }
  static int undoQueueLength() { return runInt("undoInfo -q"); }
  // Counts every node that ls lists, so a refused action that left any node behind would change
  // the count.
  static int nodeCount() { return static_cast<int>(runStrings("ls").size()); }
};

// --- Pins ----------------------------------------------------------------------------------------------

TEST_F(SettingsActionsTest, PinAndUnpinButtonsPinUndoably) {
  // Four subdivisions each way give 5 by 5 = 25 vertices, numbered row by row; 6 and 8 are
  // interior ones in the second row.
  setUp("polyPlane -w 4 -h 4 -sx 4 -sy 4 -n plane");
  setUp("select -r plane.vtx[6] plane.vtx[8]");
  // The length is read after setup; setUp adds nothing to the queue, so the growth checked later
  // comes only from the two clicks.
  const int queued = undoQueueLength();
  ASSERT_TRUE(clickModeling("Pin"));
  EXPECT_EQ(pins("plane"), (std::vector<int>{6, 8}));
  EXPECT_EQ(pinLocators().size(), 1u);
  setUp("select -r plane.vtx[8]");
  ASSERT_TRUE(clickModeling("Unpin"));
  EXPECT_EQ(pins("plane"), std::vector<int>{6});
  // Each click adds one step. The first undo reverts the Unpin, and the second reverts the Pin,
  // which also takes away the attribute and the locator.
  EXPECT_EQ(undoQueueLength(), queued + 2) << "one step per click";
  ASSERT_TRUE(run("undo"));
  EXPECT_EQ(pins("plane"), (std::vector<int>{6, 8}));
  ASSERT_TRUE(run("undo"));
  EXPECT_FALSE(hasPinAttribute("plane"));
  EXPECT_TRUE(pinLocators().empty());
  EXPECT_TRUE(errors().empty()) << errors().back();
}

// The first store keeps the selection's order {9, 3}. The second merges {5, 3} into it, giving the
// ascending union {3, 5, 9} with 3 kept only once.
TEST_F(SettingsActionsTest, StorePinsAddsTheSelectedVerticesWithoutShowingThem) {
  setUp("polyPlane -w 4 -h 4 -sx 4 -sy 4 -n plane");
  const int queued = undoQueueLength();
  setUp("select -r plane.vtx[9] plane.vtx[3]");
  ASSERT_TRUE(clickModeling("Store Pins"));
  EXPECT_EQ(pins("plane"), (std::vector<int>{9, 3})) << "a first store keeps the iteration order";
  EXPECT_TRUE(pinLocators().empty());
  EXPECT_TRUE(selection().empty()) << "the vertices are deselected";
  setUp("select -r plane.vtx[5] plane.vtx[3]");
  ASSERT_TRUE(clickModeling("Store Pins"));
  EXPECT_EQ(pins("plane"), (std::vector<int>{3, 5, 9})) << "then the ascending union";
  // The length was read before the first selection and two clicks have run since, yet it is
  // unchanged.
  EXPECT_EQ(undoQueueLength(), queued) << "the settings command is not undoable";
  EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsActionsTest, StorePinsWithoutOneObjectsVerticesDoesNothing) {
  setUp("polyPlane -n first");
  setUp("polyPlane -n second");
  // The cases are: vertices of two objects, a face, a whole object, and nothing. In each, neither
  // mesh gains the attribute and the selection stays as it was.
  for (const char* selected : {"first.vtx[1] second.vtx[2]", "first.f[0]", "first", ""}) {
    SCOPED_TRACE(selected);
    setUp(std::string("select -cl; select -r ") + selected);
    const std::vector<std::string> before = selection();
    ASSERT_TRUE(clickModeling("Store Pins"));
    EXPECT_FALSE(hasPinAttribute("first"));
    EXPECT_FALSE(hasPinAttribute("second"));
    EXPECT_EQ(selection(), before);
  }
}

// Taking stored pins back selects the vertices the mesh still has, and removes the locator that showed
// them: left behind it would keep drawing them and keep the shape's visibility, so the next pin could not
// show its own.
TEST_F(SettingsActionsTest, SelectStoredPinsTakesThePinsBackAndSelectsThem) {
  // The indices run from 0 to 24, so index 40 further down stands for a vertex the mesh no longer
  // has.
  setUp("polyPlane -w 4 -h 4 -sx 4 -sy 4 -n plane");  // 25 vertices
  setUp("polyCube -n cube");
  setUp("select -r plane.vtx[2] plane.vtx[7]");
  ASSERT_TRUE(clickModeling("Pin"));
  // setAttr writes the count 3 and then the values 2, 7 and 40 straight into the array, without
  // going through the Pin button.
  setUp("setAttr " + shapeOf("plane") + ".ktparr -type Int32Array 3 2 7 40");  // 40: a vertex since lost
  setUp("select -r cube.vtx[1]");
  ASSERT_TRUE(clickModeling("Store Pins"));
  setUp("select -r plane cube; hilite plane cube");

  ASSERT_TRUE(clickModeling("Select Stored Pins"));
  EXPECT_FALSE(hasPinAttribute("plane"));
  EXPECT_FALSE(hasPinAttribute("cube"));
  EXPECT_TRUE(pinLocators().empty());
  // With the locator gone, nothing drives the shape's visibility any more.
  EXPECT_EQ(runStrings("listConnections " + shapeOf("plane") + ".visibility"), std::vector<std::string>{});
  // The plane's pins come first, then the cube's; the out-of-range 40 is dropped.
  EXPECT_EQ(selection(), (std::vector<std::string>{"plane.vtx[2]", "plane.vtx[7]", "cube.vtx[1]"}));

  // Pinning again shows the new pins through a locator of its own.
  setUp("select -r plane.vtx[4]");
  ASSERT_TRUE(clickModeling("Pin"));
  ASSERT_EQ(pinLocators().size(), 1u);
  // The new locator's mOutPosition plug is what now drives the shape's visibility.
  EXPECT_EQ(runStrings("listConnections -p 1 " + shapeOf("plane") + ".visibility"),
            std::vector<std::string>{pinLocators()[0] + ".mOutPosition"});
  EXPECT_TRUE(errors().empty()) << errors().back();
}

// With no mesh hilited, the click only empties the selection and takes no pins back.
TEST_F(SettingsActionsTest, SelectStoredPinsWithNothingHilitedClearsTheSelection) {
  setUp("polyPlane -n plane");
  setUp("select -r plane.vtx[1]");
  ASSERT_TRUE(clickModeling("Store Pins"));
  setUp("select -r plane.vtx[3]");
  ASSERT_TRUE(clickModeling("Select Stored Pins"));
  EXPECT_TRUE(selection().empty());
  EXPECT_EQ(pins("plane"), std::vector<int>{1}) << "pins of meshes not hilited stay";
}

// A drawLocator named for the pins (the plug-in never makes it) is given every stored pin's world position.
TEST_F(SettingsActionsTest, ThePinDisplayNodeShowsEveryStoredPin) {
  // One subdivision each way leaves the four corners, 0 to 3; after the move of 10 in x, vertex 0
  // at x = -2 lies at world x = 8.
  setUp("polyPlane -w 4 -h 4 -sx 1 -sy 1 -n plane");  // corners at (+-2, 0, +-2)
  setUp("move 10 0 0 plane");
  setUp("createNode drawLocator -n ktLoomWorksDrawPinLocator");
  setUp("select -r plane.vtx[0] plane.vtx[3]");
  ASSERT_TRUE(clickModeling("Store Pins"));
  MSelectionList list;
  list.add("ktLoomWorksDrawPinLocator");
  MObject display;
  list.getDependNode(0, display);
  MObject data;
  // "parr" is the drawLocator's point array that receives the pins' world positions.
  MFnDependencyNode(display).findPlug("parr", true).getValue(data);
  ASSERT_FALSE(data.isNull());
  MPointArray shown;
  MFnPointArrayData(data).copyTo(shown);
  MPointArray expected;
  MSelectionList planeList;
  planeList.add("plane");
  MDagPath plane;
  planeList.getDagPath(0, plane);
  // The expected positions are read in world space from the mesh, so the move of 10 in x is
  // included.
  MFnMesh(plane).getPoints(expected, MSpace::kWorld);
  ASSERT_EQ(shown.length(), 2u);
  EXPECT_TRUE(shown[0].isEquivalent(expected[0]));
  EXPECT_TRUE(shown[1].isEquivalent(expected[3]));
  EXPECT_NEAR(shown[0].x, 8.0, 1e-6);

  // Taking the pins back needs the plane hilited; after that the display's array is expected to be
  // empty.
  setUp("hilite plane");
  ASSERT_TRUE(clickModeling("Select Stored Pins"));
  MFnDependencyNode(display).findPlug("parr", true).getValue(data);
  MFnPointArrayData(data).copyTo(shown);
  EXPECT_EQ(shown.length(), 0u) << "taken back, the pins are no longer shown";
}

// --- The UV polygon object -----------------------------------------------------------------------------

TEST_F(SettingsActionsTest, BuildUvPolygonObjectLaysTheUvsOutFlat) {
  // A 2 by 1 grid gives 3 by 2 = 6 vertices and 2 faces; the flat mesh must have one vertex per
  // UV.
  setUp("polyPlane -w 4 -h 2 -sx 2 -sy 1 -n plane");
  setUp("select -r plane");
  const std::vector<std::string> meshesBefore = runStrings("ls -type mesh");
  ASSERT_TRUE(clickUv("Build UV Polygon Object"));
  std::vector<std::string> made;
  // The made mesh is whichever mesh ls lists now that it did not list before the click; exactly
  // one is expected.
  for (const std::string& mesh : runStrings("ls -type mesh"))
    if (std::find(meshesBefore.begin(), meshesBefore.end(), mesh) == meshesBefore.end()) made.push_back(mesh);
  ASSERT_EQ(made.size(), 1u);

  MSelectionList list;
  list.add("plane");
  list.add(MString(made[0].c_str()));
  MDagPath source, flat;
  list.getDagPath(0, source);
  // extendToShape moves the path to the mesh shape, so getUVs reads the source's UVs.
  source.extendToShape();
  list.getDagPath(1, flat);
  MFnMesh sourceFn(source), flatFn(flat);
  MFloatArray us, vs;
  sourceFn.getUVs(us, vs);
  ASSERT_EQ(flatFn.numVertices(), static_cast<int>(us.length()));
  EXPECT_EQ(flatFn.numPolygons(), sourceFn.numPolygons());
  MPointArray points;
  flatFn.getPoints(points, MSpace::kObject);
  // Each flat vertex j must sit at (u_j, -1.1, v_j): U goes on x, V goes on z, and every vertex
  // shares the height -1.1.
  for (unsigned int j = 0; j < points.length(); ++j) {
    EXPECT_NEAR(points[j].x, us[j], 1e-6) << j;
    EXPECT_NEAR(points[j].y, -1.1, 1e-6) << j;
    EXPECT_NEAR(points[j].z, vs[j], 1e-6) << j;
  }
  // The new mesh's ktUvPolygonObject plug is linked to the source shape's ktUvMessage plug, tying
  // the flat copy to its source.
  EXPECT_EQ(runStrings("listConnections -p 1 " + made[0] + ".ktUvPolygonObject"),
            std::vector<std::string>{shapeOf("plane") + ".ktUvMessage"});
  const std::vector<std::string> members = runStrings("sets -q initialShadingGroup");
  EXPECT_NE(std::find(members.begin(), members.end(), made[0]), members.end());
  EXPECT_TRUE(errors().empty()) << errors().back();
}

TEST_F(SettingsActionsTest, BuildUvPolygonObjectRefusesWhatIsNoMesh) {
  // A bare transform has no mesh to read, so the action must report the error and leave the node
  // count unchanged.
  setUp("createNode transform -n marker");
  setUp("select -r marker");
  const int nodes = nodeCount();
  ASSERT_TRUE(clickUv("Build UV Polygon Object"));
  EXPECT_TRUE(hasMessage(errors(), "could not get uvs")) << (errors().empty() ? "" : errors().back());
  EXPECT_EQ(nodeCount(), nodes);
}

// --- Seams and anchors ---------------------------------------------------------------------------------

// Each marking button hands its selection to the marking command, run with undo on so that the click is
// one step of the undo queue although the settings command keeps none. Whatever that command answers,
// the settings command reports success.
TEST_F(SettingsActionsTest, MarkingButtonsRunTheMarkingCommandUndoably) {
  setUp("polyPlane -n plane");
  setUp("select -r plane.e[1]");
  struct Case {
    const char* label;
    const char* line;
  };
  // Each button, paired with the exact command line it must log.
  for (const Case& c : {Case{"Mark Seams", "ktMarkUVInformation -me 1"},
                        Case{"Unmark Seams", "ktMarkUVInformation -ume 1"},
                        Case{"Mark Anchors", "ktMarkUVInformation -mv 1"},
                        Case{"Remove Anchors", "ktMarkUVInformation -umv 1"}}) {
    SCOPED_TRACE(c.label);
    loom::cmd::commandLog().clear();
    ASSERT_TRUE(clickUv(c.label));
    std::vector<loom::cmd::CommandLogEntry> marking;
    for (const auto& entry : loom::cmd::commandLog().entries())
      if (entry.text.rfind("ktMarkUVInformation", 0) == 0) marking.push_back(entry);
    ASSERT_EQ(marking.size(), 1u);
    EXPECT_EQ(marking[0].text, c.line);
    // The entry is logged without echo but with undo on, which makes it one step on the undo
    // queue.
    EXPECT_FALSE(marking[0].echo);
    EXPECT_TRUE(marking[0].undo);
  }
}

// --- Framing the camera --------------------------------------------------------------------------------

class CustomFrameTest : public SettingsActionsTest {
 protected:
  // The camera is read fresh from the active view on each call.
  static MDagPath camera() {
    MDagPath path;
    M3dView::active3dView().getCamera(path);
    return path;
  }
  // loomMouse -m puts the cursor at a pixel of the view.
  static void cursorAt(int x, int y) { ASSERT_TRUE(run("loomMouse -m " + std::to_string(x) + " " + std::to_string(y))); }
  // The hotkey's procedure, as a hotkey runs it.
  static void frameUnderCursor() { ASSERT_TRUE(run("frameUnderCursor_ZENK_Proc")); }
};

TEST_F(CustomFrameTest, FramesTheSurfacePointUnderTheCursorInBothViewports) {
  // Each pass starts a new scene and sets the camera again, because the previous pass moved it.
  for (const char* renderer : {"legacy", "vp2"}) {
    SCOPED_TRACE(renderer);
    setUp("file -f -new");
    setUp(std::string("loomView -e -renderer ") + renderer);
    MFnCamera cameraFn(camera());
    cameraFn.set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
    setUp("polyCube -w 4 -h 4 -d 4 -n box");
    setUp("select -r box.f[2] box.f[3]");
    const std::vector<std::string> before = selection();
    // This pixel lies 15 to the right of and 10 away from the centre (100, 100) of the 200 by 200
    // view.
    const short x = 115, y = 110;  // on the box's front face, off its centre
    M3dView view = M3dView::active3dView();
    MPoint nearPt, farPt;
    // viewToWorld gives the near and far points of the ray through that pixel.
    view.viewToWorld(x, y, nearPt, farPt);
    const MVector ray = (farPt - nearPt).normal();
    // The 4-unit box is centred at the origin, so its front face is at z = 2; the ray reaches it
    // at the parameter (2 - near.z) / ray.z.
    const MPoint target = nearPt + ray * ((2.0 - nearPt.z) / ray.z);  // the box's front face, z = 2
    cursorAt(x, y);
    frameUnderCursor();

    // The expected eye is the near point moved back from the target by the near clipping distance;
    // the centre of interest is then the distance from the eye to the target.
    const MPoint expectedEye = nearPt + (nearPt - target).normal() * cameraFn.nearClippingPlane();
    const MPoint eye = cameraFn.eyePoint(MSpace::kWorld);
    EXPECT_NEAR(eye.distanceTo(expectedEye), 0.0, 1e-3) << eye.x << " " << eye.y << " " << eye.z;
    EXPECT_NEAR(cameraFn.centerOfInterest(), target.distanceTo(eye), 1e-3);
    EXPECT_TRUE(cameraFn.viewDirection(MSpace::kWorld).isEquivalent(MVector(0, 0, -1), 1e-9)) << "the view keeps its direction";
    // The faces f[2] and f[3] must still be selected after the framing.
    EXPECT_EQ(selection(), before) << "the selection is put back";
    EXPECT_TRUE(errors().empty()) << errors().back();
  }
}

TEST_F(CustomFrameTest, OverTheBackgroundOrOutsideTheViewNothingChanges) {
  setUp("polyCube -w 4 -h 4 -d 4 -n box");
  setUp("select -r box.vtx[1]");
  const std::vector<std::string> before = selection();
  MFnCamera cameraFn(camera());
  for (const char* renderer : {"legacy", "vp2"}) {
    // The cursor sits at (5, 5) over the background, then at (-40, 100) left of the view.
    for (const std::pair<int, int>& cursor : {std::pair<int, int>{5, 5}, std::pair<int, int>{-40, 100}}) {
      SCOPED_TRACE(std::string(renderer) + " " + std::to_string(cursor.first));
      setUp(std::string("loomView -e -renderer ") + renderer);
      // The eye and the centre of interest are read again on each pass, so each pass is compared
      // with the state just before it.
      const MPoint eye = cameraFn.eyePoint(MSpace::kWorld);
      const double interest = cameraFn.centerOfInterest();
      cursorAt(cursor.first, cursor.second);
      frameUnderCursor();
      EXPECT_TRUE(cameraFn.eyePoint(MSpace::kWorld).isEquivalent(eye));
      EXPECT_EQ(cameraFn.centerOfInterest(), interest);
      EXPECT_EQ(selection(), before);
    }
  }
  EXPECT_TRUE(errors().empty()) << errors().back();
}

// --- The update check ----------------------------------------------------------------------------------

// The panel's menu asks the maker's site (here a loopback server) and shows the answer in a dialog.
TEST_F(SettingsActionsTest, CheckForUpdatesShowsTheAnswer) {
  namespace internet = loom::platform::internet;
  // Online settings with an empty origin are applied for this test, and the defaults are put back
  // at the end.
  internet::Settings settings;
  settings.offline = false;
  settings.origin = "";
  internet::setSettings(settings);
  struct Case {
    const char* body;
    const char* title;
  };
  for (const Case& c : {Case{"1.11", "Up To Date!"}, Case{"1.12", "New Version!"}}) {
    SCOPED_TRACE(c.body);
    // The server answers with a header giving Content-Length 4 and the 4-byte version as the body;
    // "1.11" must give "Up To Date!" and "1.12" must give "New Version!".
    LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 4", c.body});
    // LOOM_UPDATE_URL points the check at the local server; the final 1 overwrites any earlier
    // value.
    setenv("LOOM_UPDATE_URL", server.url("/loomworks/version.txt").c_str(), 1);
    loom::cmd::clearDialogLog();
    ASSERT_TRUE(clickModeling("Check for Updates Now"));
    ASSERT_EQ(loom::cmd::dialogLog().size(), 1u);
    EXPECT_EQ(loom::cmd::dialogLog().back().title, c.title);
    EXPECT_EQ(server.requests().size(), 1u);
  }
  // Nothing listens on the closed port, so the connection fails and the dialog must be "Sorry!".
  setenv("LOOM_UPDATE_URL", ("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/v.txt").c_str(), 1);
  loom::cmd::clearDialogLog();
  ASSERT_TRUE(clickModeling("Check for Updates Now"));
  ASSERT_EQ(loom::cmd::dialogLog().size(), 1u);
  EXPECT_EQ(loom::cmd::dialogLog().back().title, "Sorry!");

  // The main window's menu asks the same way.
  LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"});
  setenv("LOOM_UPDATE_URL", server.url().c_str(), 1);
  // $gMainWindow is set to loomMainWindow before the menu procedure runs, so the menu is built
  // under that name and click can find it by its path.
  setUp("global string $gMainWindow; $gMainWindow = \"loomMainWindow\"; buildMainMenu_ZENK_Proc");
  loom::cmd::clearDialogLog();
  ASSERT_TRUE(click("loomMainWindow", "Check for Updates Now"));
  ASSERT_EQ(loom::cmd::dialogLog().size(), 1u);
  EXPECT_EQ(loom::cmd::dialogLog().back().title, "Up To Date!");
  // Default settings are restored, so the online settings do not carry over to later tests.
  internet::setSettings(internet::Settings{});
}

}  // namespace
