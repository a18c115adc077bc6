// The headless UI: windows and controls built, queried, edited and clicked from MEL and from C++.

#include <gmock/gmock.h>

#include <cstdlib>

#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>

#include "cmd/dialogs.h"
#include "cmd/host_state.h"
#include "cmd/syntax_schema.h"
#include "cmd/ui_control_types.h"
#include "cmd/ui_registry.h"
#include "cmd_fixture.h"
#include "test_commands.h"

using ::testing::HasSubstr;

namespace {

// A panel like the plug-in's user-interface script builds.
const char* const kPanel = R"(
window -t "Settings" -wh 300 200 settingsWin;
columnLayout -adj true mainCol;
  frameLayout -l "Tools" -cll true toolsFrame;
    checkBox -l "Mirror" -v 1 -cc "testAdd -n #1" mirrorCB;
    intField -min 0 -max 100 -v 60 -cc "testAdd -n #1" intensityIF;
    floatField -v 0.5 -pre 2 strengthFF;
    textField -tx "Load Object" slideTF;
  setParent ..;
  rowLayout -nc 3 axisRow;
    radioCollection axisRC;
    radioButton -l "X" -onc "testAdd -n 100" axisX;
    radioButton -l "Y" -sl -ofc "testAdd -n 1000" axisY;
  setParent ..;
  button -l "Go" -c "testAdd -n 7" goButton;
  menu -l "Options" optionsMenu;
    menuItem -l "Pin borders" -cb false pinMI;
)";

// The fixture registers testAdd so callbacks wired to it show in Probe::value exactly which of
// them ran.
class UiTest : public CmdTest {
 protected:
  void SetUp() override {
    CmdTest::SetUp();
    registerTestCommands();
  }
  // The last error is attached, so a panel that fails to build says why.
  void buildPanel() { ASSERT_TRUE(run(kPanel)) << lastError(); }
};

TEST_F(UiTest, ControlsAnswerQueriesByShortNameAndPath) {
  buildPanel();
  EXPECT_EQ(runInt("window -ex settingsWin"), 1);
  // -ex with a type command checks the type as well: mirrorCB exists, but window -ex answers 0.
  EXPECT_EQ(runInt("window -ex mirrorCB"), 0);  // exists, but is not a window
  EXPECT_EQ(runInt("control -ex mirrorCB"), 1);
  EXPECT_EQ(runInt("checkBox -q -v mirrorCB"), 1);
  // A full path from the window down resolves to the same control as its short name.
  EXPECT_EQ(runInt("checkBox -q -v settingsWin|mainCol|toolsFrame|mirrorCB"), 1);
  EXPECT_EQ(runInt("intField -q -v intensityIF"), 60);
  double d = 0.0;
  EXPECT_TRUE(MGlobal::executeCommand("floatField -q -v strengthFF", d));
  EXPECT_DOUBLE_EQ(d, 0.5);
  EXPECT_EQ(runString("textField -q -tx slideTF"), "Load Object");
  EXPECT_EQ(runString("radioCollection -q -sl axisRC"), "axisY");
  EXPECT_EQ(runInt("menuItem -q -cb pinMI"), 0);
  EXPECT_EQ(runString("window -q -t settingsWin"), "Settings");
  MIntArray size;
  ASSERT_TRUE(MGlobal::executeCommand("window -q -wh settingsWin", size));
  ASSERT_EQ(size.length(), 2u);
  EXPECT_EQ(size[0], 300);
  // The parent comes back as a full path; mirrorCB sits in toolsFrame because setParent .. had not
  // yet run when it was made.
  EXPECT_EQ(runString("checkBox -q -p mirrorCB"), "settingsWin|mainCol|toolsFrame");
  // A window starts hidden and becomes visible only after showWindow.
  EXPECT_EQ(runInt("window -q -vis settingsWin"), 0);
  ASSERT_TRUE(run("showWindow settingsWin"));
  EXPECT_EQ(runInt("window -q -vis settingsWin"), 1);
}

TEST_F(UiTest, AQueryOfAMissingControlFailsAndLeavesTheResultAlone) {
  buildPanel();
  int value = 42;
  // The failed query leaves value at its earlier 42, so a caller's variable is untouched on error.
  EXPECT_FALSE(MGlobal::executeCommand("checkBox -q -v noSuchCB", value));
  EXPECT_EQ(value, 42);
  EXPECT_THAT(lastError(), HasSubstr("checkBox: Object 'noSuchCB' not found."));
  // intensityIF exists but is an intField, so a checkBox query on it fails.
  EXPECT_FALSE(MGlobal::executeCommand("checkBox -q -v intensityIF", value));  // wrong type of control
  MString text("keep");
  EXPECT_FALSE(MGlobal::executeCommand("radioCollection -q -sl missingRC", text));
  EXPECT_EQ(text, MString("keep"));
}

TEST_F(UiTest, CatchQuietHidesAHostCommandsError) {
  // Both catch forms return 1 for the failing query; catchQuiet leaves errors() empty while catch
  // still records one error.
  EXPECT_EQ(runInt("catchQuiet(`checkBox -q -v noSuchCB`)"), 1);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(runInt("catch(`checkBox -q -v noSuchCB`)"), 1);
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(UiTest, EditsChangeValuesAndBadEditsChangeNothing) {
  buildPanel();
  // An edit may set text to the empty string; the query below reads back "".
  ASSERT_TRUE(run("checkBox -e -v 0 mirrorCB; intField -e -v 75 intensityIF; textField -e -tx \"\" slideTF"));
  EXPECT_EQ(runInt("checkBox -q -v mirrorCB"), 0);
  EXPECT_EQ(runInt("intField -q -v intensityIF"), 75);
  EXPECT_EQ(runString("textField -q -tx slideTF"), "");
  ASSERT_TRUE(run("radioCollection -e -sl axisX axisRC"));
  EXPECT_EQ(runString("radioCollection -q -sl axisRC"), "axisX");
  // Selecting axisX through the collection also clears axisY's own selected state.
  EXPECT_EQ(runInt("radioButton -q -sl axisY"), 0);
  // goButton is not a radio button, so the edit fails and axisX stays selected.
  EXPECT_FALSE(run("radioCollection -e -sl goButton axisRC"));
  EXPECT_EQ(runString("radioCollection -q -sl axisRC"), "axisX");
  // "abc" is not an integer, so the edit fails and the field keeps 75.
  EXPECT_FALSE(run("intField -e -v abc intensityIF"));
  EXPECT_EQ(runInt("intField -q -v intensityIF"), 75);
  ASSERT_TRUE(run("control -e -en 0 mirrorCB"));
  EXPECT_EQ(runInt("control -q -en mirrorCB"), 0);
}

TEST_F(UiTest, ClickingRunsTheControlsCallbacksWithUndoOn) {
  buildPanel();
  // A click on a checkBox with no -v flips it; -cc runs with #1 replaced by the new value, so 1
  // becomes 0 and "testAdd -n 0" leaves Probe::value at 0.
  ASSERT_TRUE(run("loomClick mirrorCB"));  // 1 -> 0: "testAdd -n 0"
  EXPECT_EQ(runInt("checkBox -q -v mirrorCB"), 0);
  ASSERT_TRUE(run("loomClick -v on mirrorCB"));  // -> 1: "testAdd -n 1"
  EXPECT_EQ(Probe::value, 1);
  // The intField's change command runs with #1 as 12: Probe::value goes from 1 to 13.
  ASSERT_TRUE(run("loomClick -v 12 intensityIF"));
  EXPECT_EQ(Probe::value, 13);
  // goButton's command adds 7: 13 becomes 20.
  ASSERT_TRUE(loom::cmd::clickUi("goButton"));
  EXPECT_EQ(Probe::value, 20);
  // 20 plus axisY's off command (1000) plus axisX's on command (100) gives 1120.
  ASSERT_TRUE(loom::cmd::clickUi("axisX"));  // axisY's off command, then axisX's on command
  EXPECT_EQ(Probe::value, 1120);
  EXPECT_EQ(runString("radioCollection -q -sl axisRC"), "axisX");
  ASSERT_TRUE(loom::cmd::clickUi("pinMI"));
  EXPECT_EQ(runInt("menuItem -q -cb pinMI"), 1);
  // Six steps: the two mirrorCB clicks, intensityIF, goButton, axisY off and axisX on; pinMI has
  // no command.
  EXPECT_EQ(runInt("undoInfo -q"), 6);  // every callback's testAdd became its own step
  EXPECT_FALSE(loom::cmd::clickUi("noSuchControl"));
  EXPECT_FALSE(run("loomClick -v abc intensityIF"));
  ASSERT_TRUE(run("checkBox -e -en 0 mirrorCB"));
  // A disabled control refuses the click.
  EXPECT_FALSE(run("loomClick mirrorCB"));  // disabled
}

TEST_F(UiTest, ACallbackMayDeleteTheControlThatRunsIt) {
  // closeCB's change command deletes its own window, while its on command adds 5.
  ASSERT_TRUE(run("window w; columnLayout; checkBox -cc \"deleteUI w\" -onc \"testAdd -n 5\" closeCB;"));
  ASSERT_TRUE(loom::cmd::clickUi("closeCB"));
  EXPECT_FALSE(loom::cmd::uiExists("w"));
  EXPECT_EQ(Probe::value, 5);  // the on command still ran, from the text taken before the window went
}

TEST_F(UiTest, ACallbackClickingItsOwnControlStopsWithAnError) {
  ASSERT_TRUE(run("window w; columnLayout; button -c \"loomClick again\" again;"));
  // The button's command clicks the same button, so each click nests another; past 32 levels the
  // chain stops and the outer click fails.
  EXPECT_FALSE(loom::cmd::clickUi("again"));
  EXPECT_THAT(lastError(), HasSubstr("callbacks nested more than 32 deep"));
}

TEST_F(UiTest, TestsReadAndSetValuesFromCpp) {
  buildPanel();
  loom::mel::Value value;
  // The C++ helpers accept a flag by short name ("v") or long name ("value") alike.
  ASSERT_TRUE(loom::cmd::uiValue("intensityIF", "v", value));
  EXPECT_EQ(value.asInt(), 60);
  ASSERT_TRUE(loom::cmd::setUiValue("intensityIF", "value", loom::mel::Value(5)));
  EXPECT_EQ(runInt("intField -q -v intensityIF"), 5);
  ASSERT_TRUE(loom::cmd::setUiValue("axisRC", "sl", loom::mel::Value("axisX")));
  EXPECT_EQ(runString("radioCollection -q -sl axisRC"), "axisX");
  // A value that the field's type rejects fails, as the MEL edit does.
  EXPECT_FALSE(loom::cmd::setUiValue("intensityIF", "v", loom::mel::Value("abc")));
  EXPECT_FALSE(loom::cmd::setUiValue("missing", "v", loom::mel::Value(1)));
  EXPECT_FALSE(loom::cmd::uiValue("missing", "v", value));
  EXPECT_TRUE(loom::cmd::uiExists("settingsWin|mainCol|goButton"));
}

TEST_F(UiTest, DeletingAWindowRemovesEverythingInIt) {
  buildPanel();
  // -window on a control that is not a window fails, and mirrorCB is still there afterwards.
  EXPECT_FALSE(run("deleteUI -window mirrorCB"));  // not a window: nothing goes
  EXPECT_EQ(runInt("control -ex mirrorCB"), 1);
  ASSERT_TRUE(run("deleteUI -window settingsWin"));
  EXPECT_EQ(runInt("window -ex settingsWin"), 0);
  EXPECT_EQ(runInt("control -ex mirrorCB"), 0);
  // With the window gone, no layout is current, so a new control has nowhere to go and fails.
  EXPECT_FALSE(run("checkBox -l orphan"));  // no layout left to hold it
  buildPanel();                             // the names are free again
  // Without -window, deleteUI takes any control or layout; deleting axisRow removes its radio
  // buttons with it.
  ASSERT_TRUE(run("deleteUI goButton axisRow"));
  EXPECT_EQ(runInt("control -ex axisX"), 0);
  EXPECT_EQ(runInt("control -ex mirrorCB"), 1);
}

TEST_F(UiTest, ParentsFollowLayoutsAndSetParent) {
  // setParent .. steps from r1 back to c1, so b2 lands under c1 beside r1.
  ASSERT_TRUE(run("window w; columnLayout c1; rowLayout -nc 2 r1; button b1; setParent ..; button b2;"));
  EXPECT_TRUE(loom::cmd::uiExists("w|c1|r1|b1"));
  EXPECT_TRUE(loom::cmd::uiExists("w|c1|b2"));
  EXPECT_EQ(runString("setParent -q"), "w|c1");
  ASSERT_TRUE(run("setParent r1; button b3"));
  EXPECT_TRUE(loom::cmd::uiExists("w|c1|r1|b3"));
  // Only layouts can become the current parent; a button cannot.
  EXPECT_FALSE(run("setParent b3"));  // a button holds no children
  // r1 already holds a b3, so the second one is refused as not unique.
  EXPECT_FALSE(run("button b3"));     // taken among its siblings
  EXPECT_THAT(lastError(), HasSubstr("not unique"));
  const std::string autoName = runString("button");
  // A control made without a name gets its type name plus a number, returned as a full path.
  EXPECT_EQ(autoName, "w|c1|r1|button1");
}

TEST_F(UiTest, PanesDialogsAndOptionVars) {
  // -sp names the panel held in pane 1, which -pane1 reads back.
  ASSERT_TRUE(run("window main; paneLayout -cn single viewPanes; paneLayout -e -sp modelPanel4 1 viewPanes"));
  EXPECT_EQ(runString("paneLayout -q -pane1 viewPanes"), "modelPanel4");

  // No scripted answer is set here, and the dialog answers with the default button, "Ok".
  EXPECT_EQ(runString("confirmDialog -title \"Sorry!\" -message \"No connection.\" -button \"Ok\" "
                      "-defaultButton \"Ok\""),
            "Ok");
  // With no -db, the answer here is "Yes", the first button.
  EXPECT_EQ(runString("confirmDialog -m \"Sure?\" -b Yes -b No"), "Yes");
  loom::cmd::scriptDialogAnswer("No");
  // The scripted answer "No" wins over the default "Yes".
  EXPECT_EQ(runString("confirmDialog -m \"Again?\" -b Yes -b No -db Yes"), "No");
  const auto& dialogs = loom::cmd::dialogLog();
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].title, "Sorry!");
  EXPECT_EQ(dialogs[0].message, "No connection.");
  EXPECT_THAT(dialogs[1].buttons, ::testing::ElementsAre("Yes", "No"));

  EXPECT_EQ(runInt("optionVar -ex checkUpdates"), 0);
  ASSERT_TRUE(run("optionVar -iv checkUpdates 1 -sv lastPath \"/tmp\""));
  EXPECT_EQ(runInt("optionVar -ex checkUpdates"), 1);
  EXPECT_EQ(runInt("optionVar -q checkUpdates"), 1);
  EXPECT_EQ(runString("optionVar -q lastPath"), "/tmp");
  // Each -fva use appends to the same array, so sizes holds two values.
  ASSERT_TRUE(run("optionVar -fva sizes 1.5 -fva sizes 2.5"));
  MDoubleArray sizes;
  ASSERT_TRUE(MGlobal::executeCommand("optionVar -q sizes", sizes));
  EXPECT_EQ(sizes.length(), 2u);
  ASSERT_TRUE(run("optionVar -rm checkUpdates"));
  EXPECT_EQ(runInt("optionVar -ex checkUpdates"), 0);
}

TEST_F(UiTest, EveryElementTypeTakesAllItsFlags) {
  // Each control type's flag table is checked against the schema of the command registered under
  // its name, so every flag a type lists must exist there with the same long name.
  for (const loom::cmd::UiControlType& type : loom::cmd::uiControlTypes()) {
    const loom::cmd::CommandEntry* entry = loom::cmd::hostState().registry().find(type.name);
    ASSERT_NE(entry, nullptr) << type.name;
    for (const loom::cmd::UiFlag& flag : type.flags) {
      const loom::cmd::FlagSpec* desc = entry->syntax->schema().findFlag(flag.shortName);
      ASSERT_NE(desc, nullptr) << type.name << " -" << flag.shortName;
      EXPECT_EQ(desc->longName, flag.longName) << type.name << " -" << flag.shortName;
    }
  }
}

// The plug-in's panel script builds both windows with these commands and answers the settings queries the
// plug-in makes.
TEST_F(UiTest, ThePanelScriptBuildsItsWindowsAndAnswersTheSettingsQueries) {
  // The environment variable, when set, overrides the source tree path built in at compile time.
  const char* source = std::getenv("LOOM_SOURCE_DIR");
  if (source == nullptr) source = LOOM_SOURCE_TREE;
  const std::string script = std::string(source) + "/scripts/kt_loom_work_ui.mel";
  ASSERT_TRUE(run("source \"" + script + "\"")) << lastError();
  ASSERT_TRUE(run("buildModelingWindow_ZENK_Proc; buildUvWindow_ZENK_Proc")) << lastError();
  // Each query must succeed and answer an integer; only the mirror radio collection's selection is
  // checked by value.
  const char* const intQueries[] = {
      "window -ex kt_modeling_ui", "window -ex customUvWindow_ZENK", "checkBox -q -v multicomp_ZENK_CB",
      "intField -q -v intensity_ZENK_IF", "intField -q -v smoothIntensity_ZENK_IF",
      "intField -q -v smoothPush_ZENK_IF", "checkBox -q -v enable_slide_soft_select_ZENK_CB",
      "checkBox -q -v mirror_ZENK_CB", "checkBox -q -v lockAxis_ZENK_CB", "checkBox -q -v lockXAxis_ZENK_CB",
      "checkBox -q -v lockYAxis_ZENK_CB", "checkBox -q -v lockZAxis_ZENK_CB",
      "checkBox -q -v ignoreQuadDrawBackface_ZENK_CB", "intField -q -v smoothUvIntensity_ZENK_IF",
      "menuItem -q -cb pinBorderEdges_ZENK_MI", "menuItem -q -cb fullShellCompressionColors_ZENK_MI"};
  for (const char* query : intQueries) {
    int value = 0;
    EXPECT_TRUE(MGlobal::executeCommand(query, value)) << query << ": " << lastError();
  }
  const char* const stringQueries[] = {
      "radioCollection -q -sl normal_direction_ZENK_RB", "radioCollection -q -sl mirror_ZENK_RB",
      "radioCollection -q -sl dragSelectType_ZENK_RB", "radioCollection -q -sl mirrorSpace_ZENK_RB",
      "textField -q -tx add_static_slide_object_ZENK_TF"};
  for (const char* query : stringQueries) {
    MString value;
    EXPECT_TRUE(MGlobal::executeCommand(query, value)) << query << ": " << lastError();
  }
  EXPECT_EQ(runString("radioCollection -q -sl mirror_ZENK_RB"), "mirrorX_ZENK_RB");
}

}  // namespace
