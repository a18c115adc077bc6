// Loading and unloading the real plug-in: the registration table's order and values, each row's failure
// through the host's fault switch, the load sequence's update gate and main-window note, and the defaults
// a reload brings back.
#include <cstdio>
#include <fstream>
#include <set>

#include <unistd.h>

#include "loom/platform/internet.h"
#include "loom/platform/tablet.h"
#include "pluginentry_fixture.h"

namespace {

std::string eventKey(const std::string& call, const std::string& name) { return call + " " + name; }

class RegistrationTest : public PluginEntryTest {
 protected:
  // The table rows a clean load registers, in table order, found by loading once. The plug-in is left
  // unloaded and the logs empty.
  std::vector<TableRow> registeredRows() {
    EXPECT_TRUE(load());
    std::set<std::string> logged;
    for (const auto& event : pluginEvents("register")) {
      if (event.ok()) logged.insert(eventKey(event.call, event.name));
    }
    EXPECT_TRUE(unload());
    std::vector<TableRow> rows;
    for (const TableRow& row : fullTable()) {
      if (logged.count(eventKey(row.registerCall(), row.name))) rows.push_back(row);
    }
    loom::plugin::clearRegistrationLog();
    loom::clearMessages();
    return rows;
  }

  // Fails a row's registration or deregistration through the fault switch.
  static void failRegistration(const TableRow& row) {
    ASSERT_TRUE(loom::plugin::setRegistrationFault(row.registerCall(), row.name));
  }
  static void failDeregistration(const TableRow& row) {
    ASSERT_TRUE(loom::plugin::setRegistrationFault(row.deregisterCall(), row.name));
  }

  static std::vector<std::string> keys(const std::vector<loom::plugin::RegistrationEvent>& events) {
    std::vector<std::string> result;
    for (const auto& event : events) result.push_back(eventKey(event.call, event.name));
    return result;
  }
  static std::vector<std::string> registerKeys(const std::vector<TableRow>& rows) {
    std::vector<std::string> result;
    for (const TableRow& row : rows) result.push_back(eventKey(row.registerCall(), row.name));
    return result;
  }
  // Deregistrations of the rows, last row first (the UI row is never deregistered).
  static std::vector<std::string> deregisterKeys(const std::vector<TableRow>& rows) {
    std::vector<std::string> result;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      if (row->kind != TableRow::Ui) result.push_back(eventKey(row->deregisterCall(), row->name));
    }
    return result;
  }
  static std::vector<TableRow> rowsOfKind(const std::vector<TableRow>& rows, TableRow::Kind kind) {
    std::vector<TableRow> result;
    for (const TableRow& row : rows) {
      if (row.kind == kind) result.push_back(row);
    }
    return result;
  }
  static std::vector<std::string> names(const std::vector<TableRow>& rows) {
    std::vector<std::string> result;
    for (const TableRow& row : rows) result.push_back(row.name);
    return result;
  }
};

TEST_F(RegistrationTest, LoadRegistersTheTableInOrderAndUnloadReversesIt) {
  ASSERT_TRUE(load());
  EXPECT_TRUE(errors().empty()) << errors().front();

  // Every registration is a row of the table, with its values, in the table's order, the UI last.
  std::vector<TableRow> expected;
  std::set<std::string> logged;
  for (const auto& event : pluginEvents("register")) {
    EXPECT_TRUE(event.ok()) << loom::plugin::describe(event);
    logged.insert(eventKey(event.call, event.name));
  }
  for (const TableRow& row : fullTable()) {
    if (logged.count(eventKey(row.registerCall(), row.name))) expected.push_back(row);
  }
  const auto registered = pluginEvents("register");
  ASSERT_EQ(keys(registered), registerKeys(expected)) << "a registration that is not a row of the table, or out of order";
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(registered[i].detail, expected[i].detail) << registered[i].name;
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.back().kind, TableRow::Ui);
  EXPECT_TRUE(logged.count("registerCommand ktSetCommands"));

  // The host reads back the same rows.
  EXPECT_EQ(runStrings("pluginInfo -q -command Loom_works"), names(rowsOfKind(expected, TableRow::Command)));
  EXPECT_EQ(runStrings("pluginInfo -q -tool Loom_works"), names(rowsOfKind(expected, TableRow::Context)));
  std::vector<std::string> nodeTypes;
  for (const TableRow& row : rowsOfKind(expected, TableRow::Node)) nodeTypes.push_back(row.name);
  EXPECT_EQ(runStrings("pluginInfo -q -dependNode Loom_works"), nodeTypes);
  EXPECT_EQ(runString("pluginInfo -q -vendor Loom_works"), "Korvane");
  EXPECT_EQ(runString("pluginInfo -q -version Loom_works"), "2008");

  ASSERT_TRUE(unload());
  EXPECT_EQ(keys(pluginEvents("deregister")), deregisterKeys(expected));
  EXPECT_EQ(runInt("exists ktSetCommands"), 0);
  EXPECT_TRUE(errors().empty());
}

// A failed command, node, draw-override or interface row stops the load, and the load takes back the rows
// it registered, last first, so that the plug-in can be loaded again as soon as the cause is gone.
TEST_F(RegistrationTest, FailedRowStopsTheLoadAndTakesBackTheRowsBefore) {
  const std::vector<TableRow> rows = registeredRows();
  std::set<TableRow::Kind> kindsTried;
  for (std::size_t failed = 0; failed < rows.size(); ++failed) {
    const TableRow& row = rows[failed];
    if (!row.stopsLoadOnFailure()) continue;
    SCOPED_TRACE(row.registerCall() + " " + row.name);
    kindsTried.insert(row.kind);
    failRegistration(row);

    EXPECT_FALSE(load()) << "the failed status reaches the host";
    EXPECT_FALSE(loaded());
    EXPECT_TRUE(hasPerror(row.registerFailure)) << "its perror text";
    // Nothing after it is tried; the rows before it are deregistered in reverse.
    const std::vector<TableRow> tried(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(failed) + 1);
    EXPECT_EQ(keys(pluginEvents("register")), registerKeys(tried));
    const std::vector<TableRow> before(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(failed));
    EXPECT_EQ(keys(pluginEvents("deregister")), deregisterKeys(before));
    for (const auto& event : pluginEvents("deregister")) EXPECT_TRUE(event.ok()) << event.name;
    EXPECT_EQ(runInt("exists ktSetCommands"), 0);
    EXPECT_EQ(loom::platform::tablet::counters().openContexts, 0u) << "the tablet contexts it opened are closed";

    // Once the cause is gone the plug-in loads cleanly, and unloads.
    loom::plugin::clearRegistrationFaults();
    loom::plugin::clearRegistrationLog();
    loom::clearMessages();
    ASSERT_TRUE(load());
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(keys(pluginEvents("register")), registerKeys(rows));
    ASSERT_TRUE(unload());
    loom::plugin::clearRegistrationLog();
    loom::clearMessages();
  }
  EXPECT_TRUE(kindsTried.count(TableRow::Command) && kindsTried.count(TableRow::Node) &&
              kindsTried.count(TableRow::Ui));
}

TEST_F(RegistrationTest, FailedToolContextIsSkippedAndTheLoadAndUnloadGoOn) {
  const std::vector<TableRow> rows = registeredRows();
  const std::vector<TableRow> contexts = rowsOfKind(rows, TableRow::Context);
  if (contexts.empty()) GTEST_SKIP() << "no tool context is registered yet";
  const TableRow& context = contexts.front();
  failRegistration(context);

  ASSERT_TRUE(load()) << "a tool context failure does not fail the load";
  EXPECT_TRUE(hasPerror(context.registerFailure));
  EXPECT_EQ(keys(pluginEvents("register")), registerKeys(rows)) << "every later row is still registered";
  EXPECT_EQ(runInt("exists " + context.name), 0);

  // The context never registered, so the unload does not try to deregister it, and the plug-in goes.
  loom::clearMessages();
  std::vector<TableRow> others;
  for (const TableRow& row : rows) {
    if (row.name != context.name) others.push_back(row);
  }
  ASSERT_TRUE(unload());
  EXPECT_FALSE(loaded());
  EXPECT_EQ(keys(pluginEvents("deregister")), deregisterKeys(others));
  EXPECT_TRUE(errors().empty());
}

TEST_F(RegistrationTest, FailedDeregistrationStopsTheUnloadAndALaterUnloadFinishesIt) {
  const std::vector<TableRow> rows = registeredRows();
  for (std::size_t failed = 0; failed < rows.size(); ++failed) {
    const TableRow& row = rows[failed];
    if (row.kind == TableRow::Ui) continue;
    SCOPED_TRACE(row.deregisterCall() + " " + row.name);
    ASSERT_TRUE(load());
    loom::plugin::clearRegistrationLog();
    failDeregistration(row);

    EXPECT_FALSE(unload());
    EXPECT_TRUE(loaded()) << "a failed unload keeps the plug-in";
    EXPECT_TRUE(hasPerror(row.deregisterFailure));
    // The rows after it went, in reverse; it and the rows before it stay registered.
    const std::vector<TableRow> before(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(failed) + 1);
    const std::vector<TableRow> after(rows.begin() + static_cast<std::ptrdiff_t>(failed) + 1, rows.end());
    std::vector<std::string> expected = deregisterKeys(after);
    expected.push_back(eventKey(row.deregisterCall(), row.name));
    EXPECT_EQ(keys(pluginEvents("deregister")), expected);
    if (row.kind == TableRow::Command) {
      EXPECT_EQ(runInt("exists " + row.name), 1);
    }

    // Once the fault is gone, unloading again removes only what is left, and succeeds.
    loom::plugin::clearRegistrationFaults();
    loom::plugin::clearRegistrationLog();
    loom::clearMessages();
    EXPECT_TRUE(unload());
    EXPECT_FALSE(loaded());
    EXPECT_EQ(keys(pluginEvents("deregister")), deregisterKeys(before));
    EXPECT_TRUE(errors().empty());
    loom::plugin::clearRegistrationLog();
  }
}

TEST_F(RegistrationTest, UnloadClosesTheTabletContextsTheLoadOpened) {
  ASSERT_TRUE(load());
  EXPECT_EQ(loom::platform::tablet::counters().openContexts, 1u);
  ASSERT_TRUE(unload());
  EXPECT_EQ(loom::platform::tablet::counters().openContexts, 0u);
  ASSERT_TRUE(load());
  EXPECT_EQ(loom::platform::tablet::counters().openContexts, 1u);
}

TEST_F(RegistrationTest, ReloadStartsFromTheDefaultsAgainButKeepsTheSlideSurface) {
  ASSERT_TRUE(load());
  EXPECT_EQ(std::string(pluginLoadPath.asChar()),
            std::filesystem::canonical(std::filesystem::path(LOOM_WORKS_PATH).parent_path()).string());
  ASSERT_TRUE(run("polyCube -n slideCube"));
  ASSERT_TRUE(run("textField -e -tx slideCube add_static_slide_object_ZENK_TF"));
  ASSERT_TRUE(run("ktSetCommands -ms setSlideDag"));
  ASSERT_TRUE(slideSurfacePath.isValid());
  toolSettings.intensity = 3;
  toolSettings.mirror = false;
  toolSettings.brushRadius = 7.5;
  toolSettings.mergeDistance = 1.0f;
  ASSERT_TRUE(unload());

  ASSERT_TRUE(load());
  const toolSettingValues defaults;
  EXPECT_EQ(toolSettings.intensity, defaults.intensity);
  EXPECT_EQ(toolSettings.mirror, defaults.mirror);
  EXPECT_EQ(toolSettings.brushRadius, defaults.brushRadius);
  EXPECT_EQ(toolSettings.mergeDistance, defaults.mergeDistance);
  EXPECT_TRUE(slideSurfacePath.isValid()) << "the slide surface lives as long as the library";
  EXPECT_EQ(std::string(slideSurfacePath.partialPathName().asChar()), "slideCube");
}

TEST_F(RegistrationTest, DefaultsAreTheOnesTheToolsStartFrom) {
  // The panels open with these values too, so a fresh plug-in and a fresh panel agree.
  const toolSettingValues d;
  EXPECT_TRUE(d.multicomp);
  EXPECT_EQ(d.intensity, 60);
  EXPECT_EQ(d.smoothIntensity, 20);
  EXPECT_EQ(d.smoothPush, 0);
  EXPECT_FALSE(d.enableSlideSoftSelect);
  EXPECT_FALSE(d.slideOnItself);
  EXPECT_EQ(d.normalDirection, 0);
  EXPECT_TRUE(d.mirror);
  EXPECT_FALSE(d.lockAxis || d.lockXAxis || d.lockYAxis || d.lockZAxis);
  EXPECT_EQ(d.mirrorAxis, 0);
  EXPECT_TRUE(d.ignoreQuadDrawBackface);
  EXPECT_TRUE(d.dragSelectTypeNormal);
  EXPECT_EQ(d.mirrorSpace, 0);
  EXPECT_EQ(d.smoothUvIntensity, 25);
  EXPECT_FALSE(d.pinBorderEdges);
  EXPECT_FALSE(d.fullShellCompressionColors);
  EXPECT_EQ(d.brushRadius, 0.5);
  EXPECT_EQ(d.uvBrushRadius, 0.5);
  EXPECT_EQ(d.mergeDistance, 0.01f);
  EXPECT_FALSE(d.mirrorVariant || d.quadDrawDebug || d.softSelectDebug || d.strokeDebug);
}

TEST_F(RegistrationTest, BatchLoadHasNoMainWindowAndSaysSo) {
  loom::setApplicationState(loom::ApplicationState::Batch);
  ASSERT_TRUE(load());
  EXPECT_TRUE(hasMessage(infos(), "cannot get hwnd "));
  EXPECT_EQ(runInt("window -ex kt_modeling_ui"), 0) << "no panels in batch mode";
  ASSERT_TRUE(unload());

  loom::clearMessages();
  loom::setApplicationState(loom::ApplicationState::Interactive);
  ASSERT_TRUE(load());
  EXPECT_FALSE(hasMessage(infos(), "cannot get hwnd "));
  EXPECT_EQ(runInt("window -ex kt_modeling_ui"), 1);
}

// --- The update check at load ---------------------------------------------------------------------------

class UpdateGateTest : public PluginEntryTest {
 protected:
  void SetUp() override {
    PluginEntryTest::SetUp();
    scripts_ = std::filesystem::temp_directory_path() /
               ("pluginentry_scripts_" + std::to_string(static_cast<long long>(::getpid())));
    std::filesystem::create_directories(scripts_);
  }
  void TearDown() override {
    PluginEntryTest::TearDown();
    std::filesystem::remove_all(scripts_);
  }

  // An interface script whose update procedure answers `answer` (none when empty), on its own on the
  // script path.
  void useScriptAnswering(const std::string& answer) {
    std::ofstream script(scripts_ / "kt_loom_work_ui.mel");
    script << "global proc kt_loom_work_ui() {}\nglobal proc kt_loom_work_delete_UI() {}\n";
    if (!answer.empty()) script << "global proc int shouldCheckForUpdatesOnLoad_ZENK_Proc() { return " << answer << "; }\n";
    script.close();
    setScriptPath({scripts_.string()});
  }

  // Whether loading ran the update check: it asks the closed port once and reports no connection.
  bool loadChecksForUpdates() {
    const std::size_t requestsBefore = loom::platform::internet::requestCount();
    EXPECT_TRUE(load());
    const bool asked = loom::platform::internet::requestCount() != requestsBefore;
    EXPECT_EQ(asked, dialogsTitled("Sorry!") == 1);
    EXPECT_EQ(loom::cmd::dialogLog().size(), asked ? 1u : 0u);
    return asked;
  }

  std::filesystem::path scripts_;
};

TEST_F(UpdateGateTest, OnlyAnAnswerOfOneOrNoAnswerRunsTheCheck) {
  struct Case {
    const char* answer;
    bool checks;
  };
  // No procedure first: a procedure, once sourced, stays defined for the session.
  for (const Case& c : {Case{"", true}, Case{"1", true}, Case{"0", false}, Case{"2", false}, Case{"-1", false}}) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    useScriptAnswering(c.answer);
    EXPECT_EQ(loadChecksForUpdates(), c.checks);
    ASSERT_TRUE(unload());
    loom::cmd::clearDialogLog();
  }
}

TEST_F(UpdateGateTest, TheInterfaceScriptsSwitchTurnsTheCheckOff) {
  ASSERT_TRUE(run("optionVar -iv ktLoomWorkCheckUpdatesOnLoad_ZENK 0"));
  EXPECT_FALSE(loadChecksForUpdates());
  ASSERT_TRUE(unload());
  ASSERT_TRUE(run("optionVar -iv ktLoomWorkCheckUpdatesOnLoad_ZENK 1"));
  EXPECT_TRUE(loadChecksForUpdates());
}

TEST_F(UpdateGateTest, WithoutItsScriptThePluginStillChecks) {
  setScriptPath({scripts_.string()});  // an empty folder
  const std::size_t requestsBefore = loom::platform::internet::requestCount();
  load();  // whether the host accepts UI procedures it cannot find is the host's affair
  EXPECT_EQ(loom::platform::internet::requestCount(), requestsBefore + 1);
  EXPECT_EQ(dialogsTitled("Sorry!"), 1);
}

}  // namespace
