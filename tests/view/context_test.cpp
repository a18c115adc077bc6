// Tool contexts: made by their commands, switched with setToolTo, driven by mouse events, and their tool
// commands journalled and undone.

#include <windows.h>

#include <maya/MArgList.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MPxToolCommand.h>
#include <maya/MUIDrawManager.h>

#include "cmd/command_log.h"
#include "view/contexts.h"
#include "view_fixture.h"

namespace {

// Shared record of what the contexts and tool commands did. The host builds both through creator
// functions, so the tests read this global instead of the instances.
struct Seen {
  std::vector<std::string> calls;  // "press 120 80 b64 m1 vp2"...
  int undos = 0;
  int redos = 0;
  int doIts = 0;
};
// ContextTest::SetUp replaces this with a fresh Seen before every test, so counts and calls never
// carry over from an earlier test.
Seen gSeen;

// The tool command only counts its calls. The stroke test expects doIt never to run: finalize
// journals the command, and undo and redo then call undoIt and redoIt directly.
class TestTool : public MPxToolCommand {
 public:
  static void* creator() { return new TestTool; }
  MStatus doIt(const MArgList&) override {
    ++gSeen.doIts;
    return MS::kSuccess;
  }
  MStatus undoIt() override {
    ++gSeen.undos;
    return MS::kSuccess;
  }
  MStatus redoIt() override {
    ++gSeen.redos;
    return MS::kSuccess;
  }
  bool isUndoable() const override { return true; }
  // Journals the command as "-d <distance>" through doFinalize. A release at x 131 with scale 1 is
  // logged as "testTool -d 131".
  MStatus finalize() override {
    MArgList args;
    args.addArg(MString("-d"));
    args.addArg(distance);
    return doFinalize(args);
  }
  int distance = 0;
};

// A context that appends one entry to gSeen.calls per event through note. Each release also makes
// and finalizes a TestTool through finish.
class TestContext : public MPxContext {
 public:
  // The title, image and cursor set here are what contextInfo -title, contextInfo -i1 and the
  // cursor check in the first test read back.
  TestContext() {
    setTitleString("Test Tool");
    setImage("test.png", kImage1);
    setCursor(MCursor::editCursor);
  }
  using MPxContext::doDrag;
  using MPxContext::doHold;
  void toolOnSetup(MEvent&) override { gSeen.calls.push_back("setup"); }
  void toolOffCleanup() override { gSeen.calls.push_back("cleanup"); }
  // Legacy overloads. The host calls these for drag and hold under Viewport 2.0, and for every
  // event under the legacy renderer.
  MStatus doPress(MEvent& e) override { return note("press", e, "legacy"); }
  MStatus doDrag(MEvent& e) override { return note("drag", e, "legacy"); }
  MStatus doHold(MEvent& e) override { return note("hold", e, "legacy"); }
  MStatus doRelease(MEvent& e) override {
    note("release", e, "legacy");
    return finish(e);
  }
  // Viewport 2.0: press and release are the context's own; drag and hold fall back on the legacy form.
  MStatus doPress(MEvent& e, MHWRender::MUIDrawManager& dm, const MHWRender::MFrameContext&) override {
    // The press adds one point so its draw manager holds a drawable. The stroke test then expects
    // lastEventDrawables to be non-null.
    dm.beginDrawable();
    dm.point(MPoint(0, 0, 0));
    dm.endDrawable();
    return note("press", e, "vp2");
  }
  // The Viewport 2.0 release draws nothing. It only logs the event and finishes the tool command,
  // like the legacy release.
  MStatus doRelease(MEvent& e, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&) override {
    note("release", e, "vp2");
    return finish(e);
  }
  // Set through the context command's -scale flag. With the default of 1, the tool's distance
  // equals the release's x.
  int scale = 1;

 private:
  // The format comes from the expectations: buttons log as b64 (left), b128 (middle) or b256
  // (right). Modifiers log as m1 for shift and m5 for shift with control, and " shift" / "
  // control" are appended when set.
  MStatus note(const char* what, MEvent& e, const char* form) {
    short x = 0, y = 0;
    e.getPosition(x, y);
    gSeen.calls.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y) + " b" +
                          std::to_string(e.mouseButton()) + " m" + std::to_string(e.modifiers()) + " " + form +
                          (e.isModifierShift() ? " shift" : "") + (e.isModifierControl() ? " control" : ""));
    return MS::kSuccess;
  }
  // Returns kFailure when newToolCommand gives none. Otherwise distance = x * scale, so a release
  // at x 131 with scale 1 gives 131.
  MStatus finish(MEvent& e) {
    short x = 0, y = 0;
    e.getPosition(x, y);
    // The cast relies on this context's tool command being the TestTool that SetUp registers
    // alongside testCtx.
    auto* tool = static_cast<TestTool*>(newToolCommand());
    if (!tool) return MS::kFailure;
    tool->distance = x * scale;
    return tool->finalize();
  }
};

// The context command keeps the context it made, so its edit and query flags read and write that
// context's scale.
class TestContextCommand : public MPxContextCommand {
 public:
  static void* creator() { return new TestContextCommand; }
  MPxContext* makeObj() override {
    context_ = new TestContext;
    return context_;
  }
  // Adds -sc/-scale with one long argument, added to the copy that syntax() returns.
  MStatus appendSyntax() override {
    MSyntax mySyntax = syntax();
    return mySyntax.addFlag("sc", "scale", MSyntax::kLong);
  }
  // A flag that is not given leaves scale as it was. Only the first argument of -sc is read.
  MStatus doEditFlags() override {
    MArgParser args = parser();
    if (args.isFlagSet("sc")) context_->scale = args.flagArgumentInt("sc", 0);
    return MS::kSuccess;
  }
  MStatus doQueryFlags() override {
    MArgParser args = parser();
    if (args.isFlagSet("sc")) setResult(context_->scale);
    return MS::kSuccess;
  }

 private:
  // Stays null until makeObj runs. The edit and query handlers dereference it without a check.
  TestContext* context_ = nullptr;
};

class ContextTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // Clears the calls and counters that the previous test left behind.
    gSeen = Seen();
    // Pairs the context command testCtx with the tool command testTool. Later registrations of
    // either name must fail.
    ASSERT_TRUE(loom::view::registerContextCommand("testCtx", TestContextCommand::creator, "testTool",
                                                   TestTool::creator));
  }
};

}  // namespace

// Unnamed contexts take the next free number. Naming one "mine" uses no number, so the second
// unnamed context is testCtx2.
TEST_F(ContextTest, ContextCommandMakesNamedContexts) {
  EXPECT_EQ(runString("testCtx"), "testCtx1");
  EXPECT_EQ(runString("testCtx -image1 mine.png mine"), "mine");
  EXPECT_EQ(runString("testCtx"), "testCtx2");
  EXPECT_EQ(runInt("testCtx -exists mine"), 1);
  EXPECT_EQ(runString("contextInfo -title mine"), "Test Tool");
  EXPECT_EQ(runString("contextInfo -c mine"), "testCtx");
  EXPECT_EQ(runString("contextInfo -i1 mine"), "mine.png");
  EXPECT_EQ(runString("contextInfo -i1 testCtx1"), "test.png");
  EXPECT_TRUE(run("testCtx -e -image1 other.png testCtx1"));
  EXPECT_EQ(runString("testCtx -q -image1 testCtx1"), "other.png");
  EXPECT_EQ(runInt("contextInfo -ex nothing"), 0);
  EXPECT_EQ(std::string(loom::view::findContext("mine")->cursor().loomName().asChar()), "editCursor");

  // Refusals name what was wrong and change nothing.
  EXPECT_FALSE(run("testCtx mine"));
  // Editing a context that does not exist is refused.
  EXPECT_FALSE(run("testCtx -e -image1 x.png nothing"));
  EXPECT_FALSE(run("testCtx -e -bogus 2 mine"));
  EXPECT_FALSE(run("contextInfo -t nothing"));
  EXPECT_EQ(runString("contextInfo -i1 mine"), "mine.png");
  // A taken name cannot be registered twice, nor the tool command's.
  EXPECT_FALSE(loom::view::registerContextCommand("testCtx", TestContextCommand::creator));
  // Refused because the tool command name testTool is already taken, even though otherCtx is free.
  EXPECT_FALSE(loom::view::registerContextCommand("otherCtx", TestContextCommand::creator, "testTool",
                                                  TestTool::creator));
  // The name of an existing command cannot be used for a context command.
  EXPECT_FALSE(loom::view::registerContextCommand("setToolTo", TestContextCommand::creator));
}

// Flags added in appendSyntax() through the copy syntax() returns reach the command's own syntax.
TEST_F(ContextTest, ContextCommandFlagsReachEditAndQuery) {
  // -scale given at creation sets scale before the first query.
  EXPECT_EQ(runString("testCtx -scale 3 mine"), "mine");
  EXPECT_EQ(runInt("testCtx -q -scale mine"), 3);
  EXPECT_TRUE(run("testCtx -e -scale 5 mine"));
  EXPECT_EQ(runInt("testCtx -q -scale mine"), 5);
}

// Switching from a to b gives cleanup of a, then setup of b. A failed setToolTo logs nothing and
// leaves b current.
TEST_F(ContextTest, SetToolToRunsSetupAndCleanupAndDeleteUiRemovesTheContext) {
  EXPECT_EQ(runString("currentCtx"), "selectSuperContext");
  run("testCtx a; testCtx b;");
  ASSERT_TRUE(run("setToolTo a"));
  EXPECT_EQ(runString("currentCtx"), "a");
  ASSERT_TRUE(run("setToolTo b"));
  EXPECT_FALSE(run("setToolTo nothing"));
  EXPECT_EQ(runString("currentCtx"), "b");
  EXPECT_EQ(gSeen.calls, (std::vector<std::string>{"setup", "cleanup", "setup"}));
  // Deleting the current context runs its cleanup and falls back to selectSuperContext.
  ASSERT_TRUE(run("deleteUI -toolContext b"));
  EXPECT_EQ(runString("currentCtx"), "selectSuperContext");
  EXPECT_EQ(gSeen.calls.back(), "cleanup");
  EXPECT_FALSE(run("deleteUI -toolContext b"));
  // Deleting the built-in select context is refused.
  EXPECT_FALSE(run("deleteUI -toolContext selectSuperContext"));
  // Deregistering takes the command's contexts with it.
  ASSERT_TRUE(run("setToolTo a"));
  // Once testCtx is deregistered, a second deregister fails and testCtx can no longer make
  // contexts.
  ASSERT_TRUE(loom::view::deregisterContextCommand("testCtx", "testTool"));
  EXPECT_EQ(loom::view::findContext("a"), nullptr);
  EXPECT_EQ(runString("currentCtx"), "selectSuperContext");
  EXPECT_FALSE(run("testCtx c"));
  EXPECT_FALSE(loom::view::deregisterContextCommand("testCtx"));
}

// Press and release arrive in their Viewport 2.0 form, drag and hold in their legacy form. A
// release with no -button logs as the left button (b64).
TEST_F(ContextTest, ScriptedStrokeReachesTheContextAndItsToolCommandUndoes) {
  run("testCtx stroke; setToolTo stroke;");
  gSeen.calls.clear();
  ASSERT_TRUE(run("loomMouse -press 120 80 -button left -shift"));
  ASSERT_TRUE(run("loomMouse -drag 130 84 -button left -shift -control"));
  ASSERT_TRUE(run("loomMouse -hold 130 84 -button middle"));
  ASSERT_TRUE(run("loomMouse -release 131 85"));
  EXPECT_EQ(gSeen.calls, (std::vector<std::string>{"press 120 80 b64 m1 vp2 shift",
                                                   "drag 130 84 b64 m5 legacy shift control",
                                                   "hold 130 84 b128 m0 legacy", "release 131 85 b64 m0 vp2"}));
  // The draw manager of the last Viewport 2.0 event is what the view draws next; the release drew nothing.
  ASSERT_NE(loom::view::lastEventDrawables(), nullptr);

  // The tool command went to the log and the undo queue; undo and redo never run doIt.
  const auto& log = loom::cmd::commandLog().entries();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().text, "testTool -d 131");
  EXPECT_EQ(log.back().origin, loom::cmd::CommandLogEntry::Origin::ToolCommand);
  ASSERT_TRUE(run("undo"));
  ASSERT_TRUE(run("redo"));
  ASSERT_TRUE(run("undo"));
  // Two undos and one redo, as run above, with doIt never called.
  EXPECT_EQ(gSeen.undos, 2);
  EXPECT_EQ(gSeen.redos, 1);
  EXPECT_EQ(gSeen.doIts, 0);
}

// Under the legacy renderer, press and release also use the legacy overloads. The right button
// logs as b256.
TEST_F(ContextTest, LegacyRendererGetsEveryEventInItsLegacyForm) {
  run("testCtx s; setToolTo s; loomView -e -renderer legacy;");
  gSeen.calls.clear();
  run("loomMouse -press 1 2 -button right; loomMouse -release 3 4");
  EXPECT_EQ(gSeen.calls, (std::vector<std::string>{"press 1 2 b256 m0 legacy", "release 3 4 b64 m0 legacy"}));
}

// With a 200 by 100 view at origin (300, 40), view point (10, 20) maps to screen x 300 + 10 = 310
// and y 40 + (100 - 1 - 20) = 119. That is client point (10, 79).
TEST_F(ContextTest, MouseSetsTheScreenCursorThroughTheViewsWindow) {
  ASSERT_TRUE(run("loomView -e -size 200 100 -origin 300 40"));
  M3dView view = M3dView::active3dView();
  HWND window = view.window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(run("loomMouse -move 10 20"));
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  // Screen rows count down from the top; view rows up from the bottom.
  EXPECT_EQ(p.x, 310);
  EXPECT_EQ(p.y, 40 + (100 - 1 - 20));
  ASSERT_TRUE(ScreenToClient(window, &p));
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 79);
  // A move reaches no context; bad events are refused.
  EXPECT_TRUE(gSeen.calls.empty());
  // Refused: two events in one call, an unknown button name, and a call with no event at all.
  EXPECT_FALSE(run("loomMouse -press 1 1 -drag 2 2"));
  EXPECT_FALSE(run("loomMouse -press 1 1 -button fourth"));
  EXPECT_FALSE(run("loomMouse -button left"));
}

// localTumble takes only 0 or 1, and querying it on a non-tumble context fails. Both refusals
// leave the value at 1.
TEST_F(ViewTest, TumbleContextKeepsItsLocalTumbleSetting) {
  EXPECT_EQ(runInt("tumbleCtx -q -localTumble tumbleContext"), 0);
  ASSERT_TRUE(run("tumbleCtx -e -localTumble 1 tumbleContext"));
  EXPECT_EQ(runInt("tumbleCtx -q -localTumble tumbleContext"), 1);
  EXPECT_FALSE(run("tumbleCtx -e -localTumble 7 tumbleContext"));
  EXPECT_FALSE(run("tumbleCtx -q -localTumble selectSuperContext"));
  EXPECT_EQ(runInt("tumbleCtx -q -localTumble tumbleContext"), 1);
}

// resetHostState drops the context command and its contexts. Registering again succeeds, and
// unnamed numbering restarts at testCtx1.
TEST_F(ContextTest, AFreshHostStateLetsTheContextCommandRegisterAgain) {
  run("testCtx old; setToolTo old;");
  loom::resetHostState();
  ASSERT_TRUE(loom::view::registerContextCommand("testCtx", TestContextCommand::creator, "testTool",
                                                 TestTool::creator));
  EXPECT_EQ(loom::view::findContext("old"), nullptr);
  EXPECT_EQ(runString("currentCtx"), "selectSuperContext");
  EXPECT_EQ(runString("testCtx"), "testCtx1");
}
