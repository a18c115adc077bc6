/*
 * Checks the callback layer against a scene. It covers which plugs a point store, a transform move
 * or a pnts edit dirties, and destroyed and pre-removal callbacks through delete, undo and undone
 * creation. It also covers removal during dispatch, timers that fire when due and refuse re-entry,
 * the live listing, and attribute and node-added messages through a modifier and its undo.
 * Recorder and AttributeLog gather what callbacks see through client data, while loom::dg helpers
 * fire events and timers by hand.
 */
#include <maya/MDGMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MFnTransform.h>
#include <maya/MNodeMessage.h>
#include <maya/MTimerMessage.h>

#include "scene_fixture.h"

namespace {

// Static functions receive the Recorder as client data and log into it: dirty plug names,
// destruction and pre-removal counts, and event counts.
struct Recorder {
  std::vector<std::string> plugs;
  int destroyed = 0;
  int preRemoval = 0;
  int events = 0;

  static void dirty(MObject&, MPlug& plug, void* self) {
    // These flags give the name form the tests compare against, such as "pnts[0].pntx".
    static_cast<Recorder*>(self)->plugs.push_back(plug.partialName(false, false, false, false, false, true).asChar());
  }
  static void gone(void* self) { ++static_cast<Recorder*>(self)->destroyed; }
  static void leaving(MObject&, void* self) { ++static_cast<Recorder*>(self)->preRemoval; }
  static void event(void* self) { ++static_cast<Recorder*>(self)->events; }
  bool saw(const std::string& name) const { return std::find(plugs.begin(), plugs.end(), name) != plugs.end(); }
};

}  // namespace

using CallbacksTest = SceneTest;

TEST_F(CallbacksTest, DirtyPlugCallbacksFireForPointAndTransformChanges) {
  MObject quad = makeQuad();
  MObject shape = shapeOf(quad);
  Recorder r;
  MStatus status;
  MNodeMessage::addNodeDirtyPlugCallback(shape, Recorder::dirty, &r, &status);
  ASSERT_TRUE(status);

  std::vector<loom::mesh::Vec3f> points = outputOf(shape)->points();
  points[1].y = 3.0f;
  // Raising vertex 1 and storing the points dirties outMesh and worldMesh on the shape.
  ASSERT_TRUE(loom::dg::setShapePoints(*loom::dg::nodeOf(shape), points));
  EXPECT_TRUE(r.saw("outMesh"));
  EXPECT_TRUE(r.saw("worldMesh"));

  // Dirt stops at plugs that are dirty already: read what a view drawing the mesh reads before each change.
  auto drawn = [&] {
    outputOf(shape);
    plug(shape, "worldMesh").elementByLogicalIndex(0).asMObject();
  };
  // Without this read, outMesh and worldMesh would still be dirty from the previous change, and
  // the saw checks below would find no new dirt.
  drawn();
  r.plugs.clear();
  MFnTransform(quad).setTranslation(MVector(1, 0, 0), MSpace::kTransform);
  // Moving the parent transform reaches the shape through parentMatrix and worldMatrix.
  EXPECT_TRUE(r.saw("parentMatrix"));
  EXPECT_TRUE(r.saw("worldMatrix"));
  EXPECT_TRUE(r.saw("worldMesh"));
  EXPECT_FALSE(r.saw("outMesh"));  // moving the transform leaves the object-space mesh alone

  drawn();
  r.plugs.clear();
  // Setting the x child of pnts[0] dirties that plug and outMesh.
  plug(shape, "pnts").elementByLogicalIndex(0).child(0).setValue(1.0f);
  EXPECT_TRUE(r.saw("pnts[0].pntx"));
  EXPECT_TRUE(r.saw("outMesh"));
}

// A callback that reads the shape's mesh while its new points are being stored finds them, at every
// plug the store dirties.
TEST_F(CallbacksTest, DirtyCallbacksReadTheMeshBeingStored) {
  MObject quad = makeQuad();
  MObject shape = shapeOf(quad);
  struct Reader {
    std::vector<float> seen;
    static void read(MObject& node, MPlug&, void* self) {
      auto mesh = loom::dg::shapeOutputMesh(*loom::dg::nodeOf(node));
      // Reads the y of vertex 1, or -1 when the mesh is missing or too short, so a missing mesh
      // fails the check below.
      static_cast<Reader*>(self)->seen.push_back(mesh && mesh->numVertices() > 1 ? mesh->point(1).y : -1.0f);
    }
  } reader;
  MNodeMessage::addNodeDirtyPlugCallback(shape, Reader::read, &reader);
  std::vector<loom::mesh::Vec3f> points = outputOf(shape)->points();
  points[1].y = 3.0f;
  ASSERT_TRUE(loom::dg::setShapePoints(*loom::dg::nodeOf(shape), points));
  ASSERT_FALSE(reader.seen.empty());
  for (float y : reader.seen) EXPECT_EQ(y, 3.0f);
}

TEST_F(CallbacksTest, DestroyedAndPreRemovalFireOnDeleteAndOnUndoneCreation) {
  Recorder r;
  MDGModifier creation;
  MObject tweak = creation.createNode("polyTweak");
  ASSERT_TRUE(creation.doIt());
  MNodeMessage::addNodeDestroyedCallback(tweak, Recorder::gone, &r);
  MNodeMessage::addNodePreRemovalCallback(tweak, Recorder::leaving, &r);
  MDGModifier deletion;
  deletion.deleteNode(tweak);
  ASSERT_TRUE(deletion.doIt());
  // Both callbacks fire once on deletion.
  EXPECT_EQ(r.destroyed, 1);
  EXPECT_EQ(r.preRemoval, 1);
  ASSERT_TRUE(deletion.undoIt());
  // The callbacks stay registered through the undone deletion, so removing the node again fires
  // both of them a second time.
  ASSERT_TRUE(creation.undoIt());  // undoing the creation removes it again
  EXPECT_EQ(r.destroyed, 2);
  EXPECT_EQ(r.preRemoval, 2);
}

namespace {

MCallbackId gSelfRemoving = 0;
int gSelfRemovingCalls = 0;
// Takes its id from a global because it is registered with no client data; it removes itself on
// its first call.
void removeItself(MObject&, MPlug&, void*) {
  ++gSelfRemovingCalls;
  MMessage::removeCallback(gSelfRemoving);
}

}  // namespace

TEST_F(CallbacksTest, RemovedCallbacksNeverFireAgain) {
  MObject quad = makeQuad();
  Recorder r;
  const MCallbackId dirtyId = MNodeMessage::addNodeDirtyPlugCallback(quad, Recorder::dirty, &r);
  const MCallbackId eventId = MEventMessage::addEventCallback("SelectionChanged", Recorder::event, &r);
  gSelfRemovingCalls = 0;
  gSelfRemoving = MNodeMessage::addNodeDirtyPlugCallback(quad, removeItself, nullptr);
  // fireEvent returns how many callbacks ran.
  EXPECT_EQ(loom::dg::fireEvent("SelectionChanged"), 1);
  EXPECT_EQ(r.events, 1);

  EXPECT_TRUE(MMessage::removeCallback(dirtyId));
  EXPECT_TRUE(MMessage::removeCallback(eventId));
  EXPECT_FALSE(MMessage::removeCallback(eventId));  // gone already
  // Setting tx dirties the quad and runs removeItself, which removes itself during dispatch;
  // setting ty then finds no such callback.
  plug(quad, "tx").setValue(2.0);
  plug(quad, "ty").setValue(2.0);
  EXPECT_EQ(loom::dg::fireEvent("SelectionChanged"), 0);
  EXPECT_TRUE(r.plugs.empty());
  EXPECT_EQ(r.events, 1);
  EXPECT_EQ(gSelfRemovingCalls, 1);  // removed itself during the first dispatch
  // The two explicit removals and the self-removal leave no live callback.
  EXPECT_TRUE(loom::dg::liveCallbacks().empty());
}

namespace {

int gTimerCalls = 0;
float gLastElapsed = 0.0f;
// The client data is the address of id and is read at fire time, so it sees the id assigned after
// registration.
void reentrantTimer(float elapsed, float, void* id) {
  ++gTimerCalls;
  gLastElapsed = elapsed;
  // Fired again while still running: skipped.
  EXPECT_FALSE(loom::dg::fireTimer(*static_cast<MCallbackId*>(id), 100.0));
}

}  // namespace

TEST_F(CallbacksTest, TimersFireWhenDueAndSkipWhileRunning) {
  gTimerCalls = 0;
  MCallbackId id = 0;
  MStatus status;
  id = MTimerMessage::addTimerCallback(0.5f, reentrantTimer, &id, &status);
  ASSERT_TRUE(status);
  EXPECT_EQ(loom::dg::fireDueTimers(0.25), 0);
  // The first firing comes once 0.5 has elapsed. At 0.75 only 0.25 has passed since then, so
  // nothing is due.
  EXPECT_EQ(loom::dg::fireDueTimers(0.5), 1);
  EXPECT_EQ(gTimerCalls, 1);
  EXPECT_FLOAT_EQ(gLastElapsed, 0.5f);
  EXPECT_EQ(loom::dg::fireDueTimers(0.75), 0);
  // fireTimer fires the timer directly, even though it is not yet due at 0.8.
  EXPECT_TRUE(loom::dg::fireTimer(id, 0.8));
  EXPECT_EQ(gTimerCalls, 2);
  // A negative period is refused.
  MTimerMessage::addTimerCallback(-1.0f, reentrantTimer, nullptr, &status);
  EXPECT_FALSE(status);
}

TEST_F(CallbacksTest, LiveCallbacksListNamesTheirNodeAndFunction) {
  MObject quad = makeQuad("box");
  Recorder r;
  MNodeMessage::addNodeDirtyPlugCallback(quad, Recorder::dirty, &r);
  MEventMessage::addEventCallback("SelectTypeChanged", Recorder::event, &r);
  const auto live = loom::dg::liveCallbacks();
  // Entries come in registration order: the dirty callback first, then the event.
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0].kind, "nodeDirtyPlug");
  EXPECT_EQ(live[0].node, "box");
  EXPECT_EQ(live[0].function, reinterpret_cast<const void*>(&Recorder::dirty));
  EXPECT_EQ(live[1].event, "SelectTypeChanged");
}

namespace {

struct AttributeLog {
  std::vector<std::string> lines;
  // Builds one line per message: the plug name followed by one word for each flag that is set.
  static void changed(MNodeMessage::AttributeMessage msg, MPlug& plug, MPlug& other, void* self) {
    std::string line = plug.partialName(false, false, false, false, false, true).asChar();
    if (msg & MNodeMessage::kConnectionMade) line += " made " + std::string(other.name().asChar());
    if (msg & MNodeMessage::kConnectionBroken) line += " broken";
    if (msg & MNodeMessage::kAttributeSet) line += " set";
    if (msg & MNodeMessage::kIncomingDirection) line += " in";
    static_cast<AttributeLog*>(self)->lines.push_back(line);
  }
  static void added(MObject& node, void* self) {
    static_cast<AttributeLog*>(self)->lines.push_back("added " + std::string(MFnDependencyNode(node).name().asChar()));
  }
};

}  // namespace

TEST_F(CallbacksTest, AttributeChangesAndGraphEventsAreReported) {
  AttributeLog log;
  // The type filter skips the polyTweakUV named ignored, so only a and b are logged.
  MDGMessage::addNodeAddedCallback(AttributeLog::added, "polyTweak", &log);
  MObject a = MFnDependencyNode().create("polyTweak", "a");
  MFnDependencyNode().create("polyTweakUV", "ignored");
  MObject b = MFnDependencyNode().create("polyTweak", "b");
  // Registered on b after b is created, so it sees only b's attribute changes.
  MNodeMessage::addAttributeChangedCallback(b, AttributeLog::changed, &log);
  MDGModifier modifier;
  modifier.connect(plug(a, "output"), plug(b, "inputPolymesh"));
  modifier.newPlugValueInt(plug(b, "nodeState"), 1);
  ASSERT_TRUE(modifier.doIt());
  // Undo replays in reverse: nodeState is set back first, then the connection is broken.
  ASSERT_TRUE(modifier.undoIt());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"added a", "added b", "inputPolymesh made a.output in",
                                                 "nodeState set", "nodeState set", "inputPolymesh broken in"}));
}
