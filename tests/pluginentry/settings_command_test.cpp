// ktSetCommands on the interface script's real panels: "storeValues" with both windows, one or none, and
// "setSlideDag" with each kind of text the slide field can hold.
#include <sstream>

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MFnMesh.h>
#include <maya/MSelectionList.h>

#include "cmd/command_log.h"
#include "loom/platform/internet.h"
#include "pluginentry_fixture.h"

namespace {

// The text the slide field holds when no object is loaded. storeValues sets slideOnItself only
// when the field shows exactly this text and the soft-select box is checked. setSlideDag treats it
// like an empty field and forgets the surface.
const char* const kPlaceholder = "Load Object, or slide on itself";

// Every setting, for comparing whole blocks.
std::string describe(const toolSettingValues& s) {
  // Writes every field into one string, so comparing two blocks with EXPECT_EQ reports all the
  // differing settings in a single failure message. The lock flags and the three debug flags are
  // written without separators, for example "1101" for lockAxis, lockXAxis, lockYAxis and
  // lockZAxis.
  std::ostringstream text;
  text << s.multicomp << ' ' << s.intensity << ' ' << s.smoothIntensity << ' ' << s.smoothPush << ' '
       << s.enableSlideSoftSelect << ' ' << s.slideOnItself << ' ' << s.normalDirection << ' ' << s.mirror << ' '
       << s.lockAxis << s.lockXAxis << s.lockYAxis << s.lockZAxis << ' ' << s.mirrorAxis << ' '
       << s.ignoreQuadDrawBackface << ' ' << s.dragSelectTypeNormal << ' ' << s.mirrorSpace << ' '
       << s.smoothUvIntensity << ' ' << s.pinBorderEdges << ' ' << s.fullShellCompressionColors << ' '
       << s.brushRadius << ' ' << s.uvBrushRadius << ' ' << s.mergeDistance << ' ' << s.mirrorVariant
       << s.quadDrawDebug << s.softSelectDebug << s.strokeDebug;
  return text.str();
}

// Values no control starts with, so that a setting left alone shows.
toolSettingValues sentinels() {
  // Negative intensities and an axis, direction and space of 5 are values that no control gives
  // after SetUp. Any field the command does not write therefore still shows its sentinel when the
  // blocks are compared.
  toolSettingValues s;
  s.multicomp = false;
  s.intensity = -7;
  s.smoothIntensity = -8;
  s.smoothPush = -9;
  s.enableSlideSoftSelect = true;
  s.slideOnItself = true;
  s.normalDirection = 5;
  s.mirror = false;
  s.lockAxis = s.lockXAxis = s.lockYAxis = s.lockZAxis = true;
  s.mirrorAxis = 5;
  s.ignoreQuadDrawBackface = false;
  s.dragSelectTypeNormal = false;
  s.mirrorSpace = 5;
  s.smoothUvIntensity = -10;
  s.pinBorderEdges = true;
  s.fullShellCompressionColors = true;
  s.brushRadius = 3.25;
  s.uvBrushRadius = 4.5;
  return s;
}

// Each test starts with the plug-in loaded, both panels built by the interface script, and the
// message log emptied. errors() then holds only what the test itself causes.
class SettingsCommandTest : public PluginEntryTest {
 protected:
  void SetUp() override {
    PluginEntryTest::SetUp();
    // The panels are built only after the load, so the two existence checks below must follow it.
    ASSERT_TRUE(load());  // interactive: the script builds both panels after the load
    ASSERT_EQ(runInt("window -ex kt_modeling_ui"), 1);
    ASSERT_EQ(runInt("window -ex customUvWindow_ZENK"), 1);
    // Clears the messages from the load so that the tests' errors().empty() checks see only their
    // own commands.
    loom::clearMessages();
  }

  // ASSERT_TRUE inside a helper returns only from the helper. A failed UI edit is recorded with
  // its text, but the calling test goes on.
  static void edit(const std::string& text) { ASSERT_TRUE(run(text)) << text; }
  static bool storeValues() { return run("ktSetCommands -ms storeValues"); }
  static bool setSlideDag() { return run("ktSetCommands -mset setSlideDag"); }
  static void setSlideText(const std::string& text) {
    // The text is placed between double quotes with no escaping. A name containing a semicolon, as
    // in the injection case below, therefore lands in the field as it is.
    edit("textField -e -tx \"" + text + "\" add_static_slide_object_ZENK_TF");
  }
  // Returns an empty string when no surface is loaded, so a comparison with a name fails showing
  // "" rather than touching an invalid path.
  static std::string slideName() { return slideSurfacePath.isValid() ? slideSurfacePath.partialPathName().asChar() : ""; }
};

// Every control of both windows is moved off its starting value, so a control read from the wrong
// place or not read at all shows in the compared block.
TEST_F(SettingsCommandTest, StoreValuesReadsEveryControlOfBothWindows) {
  edit("checkBox -e -v 0 multicomp_ZENK_CB");
  edit("intField -e -v 71 intensity_ZENK_IF");
  edit("intField -e -v 33 smoothIntensity_ZENK_IF");
  edit("intField -e -v 12 smoothPush_ZENK_IF");
  edit("checkBox -e -v 1 enable_slide_soft_select_ZENK_CB");
  edit("radioCollection -e -sl normal_direction_camera_ZENK_RB normal_direction_ZENK_RB");
  edit("checkBox -e -v 0 mirror_ZENK_CB");
  edit("checkBox -e -v 1 lockAxis_ZENK_CB");
  edit("checkBox -e -v 1 lockXAxis_ZENK_CB");
  edit("checkBox -e -v 1 lockZAxis_ZENK_CB");
  edit("radioCollection -e -sl mirrorZ_ZENK_RB mirror_ZENK_RB");
  edit("checkBox -e -v 0 ignoreQuadDrawBackface_ZENK_CB");
  edit("radioCollection -e -sl dragSelectTypeShortestPath_ZENK_RB dragSelectType_ZENK_RB");
  edit("radioCollection -e -sl worldSpace_ZENK_RB mirrorSpace_ZENK_RB");
  edit("intField -e -v 44 smoothUvIntensity_ZENK_IF");
  edit("menuItem -e -cb 1 pinBorderEdges_ZENK_MI");
  edit("menuItem -e -cb 1 fullShellCompressionColors_ZENK_MI");
  // brushRadius has no control. Setting it here and expecting 2.0 afterwards shows that
  // storeValues leaves it alone.
  toolSettings.brushRadius = 2.0;  // no control: the tools' own

  // Empties the log so it holds only the queries that storeValues runs.
  loom::cmd::commandLog().clear();
  ASSERT_TRUE(storeValues());
  toolSettingValues expected;
  expected.multicomp = false;
  expected.intensity = 71;
  expected.smoothIntensity = 33;
  expected.smoothPush = 12;
  expected.enableSlideSoftSelect = true;
  // The box was checked above and the field was never edited, so it still shows the placeholder.
  expected.slideOnItself = true;  // the field shows its placeholder
  // The camera button gives 1, Z gives 2 and world space gives 1, matching the table in
  // EachRadioButtonGivesItsValue.
  expected.normalDirection = 1;
  expected.mirror = false;
  expected.lockAxis = expected.lockXAxis = expected.lockZAxis = true;
  expected.mirrorAxis = 2;
  expected.ignoreQuadDrawBackface = false;
  expected.dragSelectTypeNormal = false;
  expected.mirrorSpace = 1;
  expected.smoothUvIntensity = 44;
  expected.pinBorderEdges = true;
  expected.fullShellCompressionColors = true;
  expected.brushRadius = 2.0;
  EXPECT_EQ(describe(toolSettings), describe(expected));

  // The queries, in order, quietly and outside the undo queue, every name quoted.
  std::vector<std::string> queries;
  for (const auto& entry : loom::cmd::commandLog().entries()) {
    // rfind with position 0 is a prefix test. It skips the ktSetCommands entry itself and keeps
    // only the queries the command issued.
    if (entry.text.rfind("ktSetCommands", 0) == 0) continue;
    // Each query must run without echoing to the script editor and without entering the undo
    // queue.
    EXPECT_FALSE(entry.echo || entry.undo) << entry.text;
    queries.push_back(entry.text);
  }
  // Each window's block of queries is preceded by a check that the window exists. The slide field
  // is read right after the soft-select box, the two values that together decide slideOnItself.
  const std::vector<std::string> expectedQueries = {
      "window -ex \"kt_modeling_ui\"",
      "checkBox -q -v \"multicomp_ZENK_CB\"",
      "intField -q -v \"intensity_ZENK_IF\"",
      "intField -q -v \"smoothIntensity_ZENK_IF\"",
      "intField -q -v \"smoothPush_ZENK_IF\"",
      "checkBox -q -v \"enable_slide_soft_select_ZENK_CB\"",
      "textField -q -tx \"add_static_slide_object_ZENK_TF\"",
      "radioCollection -q -sl \"normal_direction_ZENK_RB\"",
      "checkBox -q -v \"mirror_ZENK_CB\"",
      "checkBox -q -v \"lockAxis_ZENK_CB\"",
      "checkBox -q -v \"lockXAxis_ZENK_CB\"",
      "checkBox -q -v \"lockYAxis_ZENK_CB\"",
      "checkBox -q -v \"lockZAxis_ZENK_CB\"",
      "radioCollection -q -sl \"mirror_ZENK_RB\"",
      "checkBox -q -v \"ignoreQuadDrawBackface_ZENK_CB\"",
      "radioCollection -q -sl \"dragSelectType_ZENK_RB\"",
      "radioCollection -q -sl \"mirrorSpace_ZENK_RB\"",
      "window -ex \"customUvWindow_ZENK\"",
      "intField -q -v \"smoothUvIntensity_ZENK_IF\"",
      "menuItem -q -cb \"pinBorderEdges_ZENK_MI\"",
      "menuItem -q -cb \"fullShellCompressionColors_ZENK_MI\"",
  };
  EXPECT_EQ(queries, expectedQueries);
  EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsCommandTest, EachRadioButtonGivesItsValue) {
  struct Case {
    const char* collection;
    const char* button;
    // A pointer to member lets one loop write and read a different int field in each case.
    int toolSettingValues::*field;
    int value;
  };
  const Case cases[] = {
      {"normal_direction_ZENK_RB", "normal_direction_vertex_ZENK_RB", &toolSettingValues::normalDirection, 0},
      {"normal_direction_ZENK_RB", "normal_direction_camera_ZENK_RB", &toolSettingValues::normalDirection, 1},
      {"mirror_ZENK_RB", "mirrorX_ZENK_RB", &toolSettingValues::mirrorAxis, 0},
      {"mirror_ZENK_RB", "mirrorY_ZENK_RB", &toolSettingValues::mirrorAxis, 1},
      {"mirror_ZENK_RB", "mirrorZ_ZENK_RB", &toolSettingValues::mirrorAxis, 2},
      {"mirrorSpace_ZENK_RB", "objectSpace_ZENK_RB", &toolSettingValues::mirrorSpace, 0},
      {"mirrorSpace_ZENK_RB", "worldSpace_ZENK_RB", &toolSettingValues::mirrorSpace, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // 9 is no button's value, so a field left unwritten fails the comparison.
    toolSettings.*c.field = 9;
    edit(std::string("radioCollection -e -sl ") + c.button + " " + c.collection);
    ASSERT_TRUE(storeValues());
    EXPECT_EQ(toolSettings.*c.field, c.value);
  }
  // The drag-select collection maps to a bool: the Normal button gives true, and the shortest-path
  // button, as in the first test, gives false.
  edit("radioCollection -e -sl dragSelectTypeNormal_ZENK_RB dragSelectType_ZENK_RB");
  toolSettings.dragSelectTypeNormal = false;
  ASSERT_TRUE(storeValues());
  EXPECT_TRUE(toolSettings.dragSelectTypeNormal);
}

TEST_F(SettingsCommandTest, SlideOnItselfOnlyWithTheBoxOnAndThePlaceholderShown) {
  ASSERT_TRUE(run("polyCube -n slideCube"));
  struct Case {
    int box;
    const char* text;
    bool onItself;
  };
  // Only the box on together with the placeholder text yields true. A real object name, an empty
  // field, or the box off all yield false.
  for (const Case& c : {Case{1, kPlaceholder, true}, Case{1, "slideCube", false}, Case{1, "", false},
                        Case{0, kPlaceholder, false}}) {
    SCOPED_TRACE(std::to_string(c.box) + " '" + c.text + "'");
    edit("checkBox -e -v " + std::to_string(c.box) + " enable_slide_soft_select_ZENK_CB");
    setSlideText(c.text);
    // Preset to the opposite of the expected value, so that equality proves storeValues wrote the
    // field.
    toolSettings.slideOnItself = !c.onItself;
    ASSERT_TRUE(storeValues());
    EXPECT_EQ(toolSettings.enableSlideSoftSelect, c.box == 1);
    EXPECT_EQ(toolSettings.slideOnItself, c.onItself);
  }
}

// With the modelling window gone, every modelling field keeps its sentinel and only the three UV
// settings take the window's values.
TEST_F(SettingsCommandTest, WithOnlyTheUvWindowOnlyTheUvSettingsChange) {
  edit("deleteUI -window kt_modeling_ui");
  edit("intField -e -v 61 smoothUvIntensity_ZENK_IF");
  edit("menuItem -e -cb 1 pinBorderEdges_ZENK_MI");
  edit("menuItem -e -cb 0 fullShellCompressionColors_ZENK_MI");
  toolSettings = sentinels();
  ASSERT_TRUE(storeValues());
  toolSettingValues expected = sentinels();
  expected.smoothUvIntensity = 61;
  expected.pinBorderEdges = true;
  expected.fullShellCompressionColors = false;
  EXPECT_EQ(describe(toolSettings), describe(expected));
  EXPECT_TRUE(errors().empty()) << "a closed window is not an error";
}

TEST_F(SettingsCommandTest, WithOnlyTheModellingWindowTheUvSettingsStay) {
  edit("deleteUI -window customUvWindow_ZENK");
  toolSettings = sentinels();
  ASSERT_TRUE(storeValues());
  EXPECT_EQ(toolSettings.smoothUvIntensity, sentinels().smoothUvIntensity);
  EXPECT_EQ(toolSettings.pinBorderEdges, sentinels().pinBorderEdges);
  EXPECT_EQ(toolSettings.fullShellCompressionColors, sentinels().fullShellCompressionColors);
  // 60 is what the intensity field holds after SetUp, unlike the sentinel -7. This proves the
  // modelling block still ran.
  EXPECT_EQ(toolSettings.intensity, 60) << "the modelling window's values were read";
}

// With both windows gone, both existence checks fail, and the block compares equal to the
// sentinels without any error.
TEST_F(SettingsCommandTest, WithNeitherWindowNothingChanges) {
  edit("deleteUI -window kt_modeling_ui");
  edit("deleteUI -window customUvWindow_ZENK");
  toolSettings = sentinels();
  ASSERT_TRUE(storeValues());
  EXPECT_EQ(describe(toolSettings), describe(sentinels()));
  EXPECT_TRUE(errors().empty());
}

// The deleted check box and int field come back as false and 0. mirrorAxis keeps the sentinel 5
// after its collection is deleted. dragSelectTypeNormal, preset to true, ends false.
TEST_F(SettingsCommandTest, AMissingControlReadsAsZeroButARadioCollectionKeepsItsValue) {
  edit("deleteUI multicomp_ZENK_CB");
  edit("deleteUI intensity_ZENK_IF");
  edit("deleteUI mirror_ZENK_RB");
  edit("deleteUI dragSelectType_ZENK_RB");
  toolSettings = sentinels();
  toolSettings.multicomp = true;
  toolSettings.dragSelectTypeNormal = true;
  ASSERT_TRUE(storeValues());
  EXPECT_FALSE(toolSettings.multicomp);
  EXPECT_EQ(toolSettings.intensity, 0);
  EXPECT_EQ(toolSettings.mirrorAxis, sentinels().mirrorAxis);
  EXPECT_FALSE(toolSettings.dragSelectTypeNormal);
  // 20 is the smoothIntensity field's value after SetUp, read even though its neighbours are gone.
  EXPECT_EQ(toolSettings.smoothIntensity, 20) << "the controls that are there are still read";
}

TEST_F(SettingsCommandTest, WithoutAnActionOrWithAnUnknownOneNothingHappens) {
  toolSettings = sentinels();
  loom::cmd::commandLog().clear();
  // The texts cover no flag, an empty action, an action differing only in case, and an unknown
  // -mset action.
  for (const char* text : {"ktSetCommands", "ktSetCommands -ms \"\"", "ktSetCommands -ms storevalues",
                           "ktSetCommands -mset noSuchAction"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(run(text));
  }
  EXPECT_EQ(describe(toolSettings), describe(sentinels()));
  // The four entries are the four ktSetCommands runs themselves, so not a single control query was
  // logged.
  EXPECT_EQ(loom::cmd::commandLog().entries().size(), 4u) << "no query ran";
  EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsCommandTest, ABadFlagFailsClearlyAndChangesNothing) {
  toolSettings = sentinels();
  // One flag lacks its argument and the other does not exist. Messages are cleared on each pass,
  // so exactly one error is expected per text.
  for (const char* text : {"ktSetCommands -ms", "ktSetCommands -noSuchFlag 1"}) {
    SCOPED_TRACE(text);
    loom::clearMessages();
    EXPECT_FALSE(run(text));
    EXPECT_EQ(errors().size(), 1u);
  }
  EXPECT_EQ(describe(toolSettings), describe(sentinels()));
}

TEST_F(SettingsCommandTest, TheCommandIsNotUndoable) {
  // Records the undo query's result before the command runs, to compare after.
  const int queued = runInt("undoInfo -q");
  edit("intField -e -v 5 intensity_ZENK_IF");
  // The arguments to MGlobal::executeCommand turn display off and undo on. Even run as undoable,
  // the command must leave the undo state as it was.
  ASSERT_TRUE(MGlobal::executeCommand("ktSetCommands -ms storeValues", false, true));
  EXPECT_EQ(toolSettings.intensity, 5);
  EXPECT_EQ(runInt("undoInfo -q"), queued);
}

// --- setSlideDag ---------------------------------------------------------------------------------------

TEST_F(SettingsCommandTest, SlideDagLoadsTheNamedObject) {
  ASSERT_TRUE(run("polyCube -n slideCube"));
  toolSettings.enableSlideSoftSelect = true;
  toolSettings.slideOnItself = true;
  setSlideText("slideCube");
  // Loading a real object sets the surface and clears slideOnItself.
  ASSERT_TRUE(setSlideDag());
  EXPECT_EQ(slideName(), "slideCube");
  EXPECT_FALSE(toolSettings.slideOnItself);
  EXPECT_TRUE(toolSettings.enableSlideSoftSelect) << "loading a surface leaves the switch as it is";
  EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsCommandTest, SlideDagOnAnObjectOutsideTheDagLoadsAnEmptyPath) {
  ASSERT_TRUE(run("polyCube -n slideCube"));
  setSlideText("slideCube");
  ASSERT_TRUE(setSlideDag());
  // A surface is loaded first, so the invalid path afterwards shows it was replaced, not merely
  // left unset.
  ASSERT_TRUE(slideSurfacePath.isValid());
  setSlideText("polyCube1");  // the cube's creation node: it exists but is no DAG object
  ASSERT_TRUE(setSlideDag());
  EXPECT_FALSE(slideSurfacePath.isValid());
  EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsCommandTest, SlideDagWithAnUnknownNameKeepsTheSurfaceAndTurnsSlidingOff) {
  ASSERT_TRUE(run("polyCube -n slideCube"));
  setSlideText("slideCube");
  ASSERT_TRUE(setSlideDag());

  // The second text would create a sphere named "injected" if it were ever executed as MEL.
  // Instead it is reported as an unknown object, like the first.
  for (const char* text : {"noSuchObject", "slideCube; polySphere -n injected"}) {
    SCOPED_TRACE(text);
    toolSettings.enableSlideSoftSelect = true;
    toolSettings.slideOnItself = true;
    edit("checkBox -e -v 1 enable_slide_soft_select_ZENK_CB");
    loom::clearMessages();
    setSlideText(text);
    ASSERT_TRUE(setSlideDag()) << "the command itself succeeds";
    // The error message quotes the field's text exactly, semicolon included.
    EXPECT_EQ(errors(), std::vector<std::string>{std::string("error finding object ") + text + " !"});
    EXPECT_EQ(slideName(), "slideCube");
    EXPECT_FALSE(toolSettings.enableSlideSoftSelect);
    EXPECT_TRUE(toolSettings.slideOnItself) << "only a loaded surface or the placeholder clears it";
    // The box follows the error, so that the panel's next store does not slide onto the old surface.
    EXPECT_EQ(runInt("checkBox -q -v enable_slide_soft_select_ZENK_CB"), 0);
    // The next store reads the box that setSlideDag unchecked, so sliding stays off.
    ASSERT_TRUE(run("ktSetCommands -ms storeValues"));
    EXPECT_FALSE(toolSettings.enableSlideSoftSelect);
  }
  EXPECT_EQ(runInt("objExists injected"), 0) << "the text never runs as MEL";
}

TEST_F(SettingsCommandTest, SlideDagWithThePlaceholderOrNothingForgetsTheSurface) {
  ASSERT_TRUE(run("polyCube -n slideCube"));
  // Each pass first reloads slideCube, so there is always a surface to forget.
  for (const char* text : {kPlaceholder, ""}) {
    SCOPED_TRACE(std::string("'") + text + "'");
    setSlideText("slideCube");
    ASSERT_TRUE(setSlideDag());
    ASSERT_TRUE(slideSurfacePath.isValid());
    toolSettings.enableSlideSoftSelect = true;
    toolSettings.slideOnItself = true;
    edit("checkBox -e -v 1 enable_slide_soft_select_ZENK_CB");

    setSlideText(text);
    ASSERT_TRUE(setSlideDag());
    // Both the placeholder and an empty field leave no surface loaded and turn off both sliding
    // flags, without an error.
    EXPECT_FALSE(slideSurfacePath.isValid());
    EXPECT_FALSE(toolSettings.enableSlideSoftSelect);
    EXPECT_FALSE(toolSettings.slideOnItself);
    EXPECT_EQ(runInt("checkBox -q -v enable_slide_soft_select_ZENK_CB"), 0) << "the panel's box is unchecked";
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsCommandTest, SlideDagFreesTheAcceleratorOfTheSurfaceItLeaves) {
  ASSERT_TRUE(run("polyCube -n firstCube"));
  ASSERT_TRUE(run("polyCube -n secondCube"));
  MSelectionList list;
  ASSERT_TRUE(list.add("firstCube"));
  MDagPath first;
  ASSERT_TRUE(list.getDagPath(0, first));
  MFnMesh mesh(first);
  // An accelerated cast leaves an accelerator cached on the mesh.
  MMeshIsectAccelParams params = MFnMesh::autoUniformGridParams();
  MFloatPoint hit;
  mesh.closestIntersection(MFloatPoint(0.1f, 0.1f, 5.0f), MFloatVector(0.0f, 0.0f, -1.0f), nullptr, nullptr, false,
                           MSpace::kWorld, 100.0f, false, &params, hit, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Without a cached accelerator here, the later check that it was freed would pass trivially.
  ASSERT_NE(mesh.cachedIntersectionAcceleratorInfo().length(), 0u);

  setSlideText("firstCube");
  ASSERT_TRUE(setSlideDag());
  EXPECT_NE(mesh.cachedIntersectionAcceleratorInfo().length(), 0u) << "loading it frees nothing of its own";
  setSlideText("secondCube");
  ASSERT_TRUE(setSlideDag());
  // The function set still reads firstCube. Its cache is empty once setSlideDag switches to
  // secondCube, so leaving a surface releases that surface's accelerator.
  EXPECT_EQ(mesh.cachedIntersectionAcceleratorInfo().length(), 0u);
  EXPECT_EQ(slideName(), "secondCube");
}

}  // namespace
