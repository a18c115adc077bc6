// Loading, unloading and reloading the test plug-in through the MEL commands, read back from the
// registration log, pluginInfo and the process's own view of the library.

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <maya/M3dView.h>
#include <maya/MFnPlugin.h>

#include "cmd/command_registry.h"
#include "dg/node_type.h"
#include "plugin/draw_overrides.h"
#include "plugin_fixture.h"

namespace {

using loom::plugin::findDrawOverride;

// Expected registration log of one load, in the order initializePlugin in test_plugin.cpp makes
// its calls. loggedCalls() must match it entry for entry, so a registration added to the plug-in
// needs its line here at the same position.
const std::vector<std::string> kLoadCalls = {
    "registerCommand loomTestCmd",
    "registerContextCommand loomTestContext",
    "registerNode loomTestNode",
    "registerDrawOverrideCreator drawdb/geometry/loomTest",
    "registerCommand loomTestTimerCmd",
    "registerUI loomTestUi",
};
// Reverse of kLoadCalls without registerUI, which has no deregistration call, so it has five
// entries against six. The failed-deregistration test takes a prefix of this list as the calls
// made before a failure.
const std::vector<std::string> kUnloadCalls = {
    "deregisterCommand loomTestTimerCmd",
    "deregisterDrawOverrideCreator drawdb/geometry/loomTest",
    "deregisterNode loomTestNode",
    "deregisterContextCommand loomTestContext",
    "deregisterCommand loomTestCmd",
};

bool commandExists(const char* name) { return loom::cmd::commandExists(name); }
// True when the type registry holds a node type of that name, whichever plug-in registered it.
bool nodeTypeExists(const char* name) { return loom::dg::TypeRegistry::instance().find(name) != nullptr; }

// The second round checks that a reload after a full unload repeats the first load exactly: same
// calls, fresh library counters, same pluginInfo answers.
TEST_F(PluginTest, LoadRegistersInOrderAndUnloadDeregistersInReverseThenReloads) {
  const std::string path = modulePath("loomTestPlugin");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first load" : "reload");
    // Cleared before each load so loggedCalls() sees only this round's registrations and not the
    // previous round's unload.
    loom::plugin::clearRegistrationLog();
    EXPECT_EQ(runStrings("loadPlugin loomTestPlugin"), std::vector<std::string>{"loomTestPlugin"});
    EXPECT_EQ(loggedCalls(), kLoadCalls);
    for (const auto& event : loom::plugin::registrationLog()) {
      EXPECT_TRUE(event.ok()) << loom::plugin::describe(event);
      EXPECT_EQ(event.plugin, "loomTestPlugin");
    }
    // A library loaded again is a fresh one: DllMain attached once, not yet detached.
    EXPECT_EQ(libraryCounter(path, "loomTestAttachCount"), 1);
    EXPECT_EQ(libraryCounter(path, "loomTestDetachCount"), 0);

    EXPECT_EQ(runInt("pluginInfo -q -loaded loomTestPlugin"), 1);
    EXPECT_EQ(runStrings("pluginInfo -q -command loomTestPlugin"),
              (std::vector<std::string>{"loomTestCmd", "loomTestTimerCmd"}));
    EXPECT_EQ(runStrings("pluginInfo -q -tool loomTestPlugin"), std::vector<std::string>{"loomTestContext"});
    EXPECT_EQ(runStrings("pluginInfo -q -dependNode loomTestPlugin"), std::vector<std::string>{"loomTestNode"});
    EXPECT_EQ(runString("pluginInfo -q -vendor loomTestPlugin"), "Loom tests");
    EXPECT_EQ(runString("pluginInfo -q -version loomTestPlugin"), "1.0");
    EXPECT_EQ(runString("pluginInfo -q -apiVersion loomTestPlugin"), "201500");
    // Compared against the canonical form, so the answer must be the resolved file path, not the
    // search-path spelling.
    EXPECT_EQ(runString("pluginInfo -q -path loomTestPlugin"), std::filesystem::canonical(path).string());
    EXPECT_EQ(runStrings("pluginInfo -q -listPlugins"), std::vector<std::string>{"loomTestPlugin"});

    // What it registered works.
    EXPECT_EQ(runString("loomTestCmd -name x"), "hello from the test plug-in");
    // loomTestTool is the tool command registered with the context; its doIt sets the result 7.
    EXPECT_EQ(runInt("loomTestTool"), 7);
    EXPECT_TRUE(nodeTypeExists("loomTestNode"));
    // ASSERT stops the round here, so the next line never dereferences a null override.
    ASSERT_NE(findDrawOverride("drawdb/geometry/loomTest"), nullptr);
    EXPECT_EQ(findDrawOverride("drawdb/geometry/loomTest")->plugin, "loomTestPlugin");

    loom::plugin::clearRegistrationLog();
    EXPECT_EQ(runStrings("unloadPlugin loomTestPlugin"), std::vector<std::string>{"loomTestPlugin"});
    EXPECT_EQ(loggedCalls(), kUnloadCalls);
    EXPECT_EQ(runInt("pluginInfo -q -loaded loomTestPlugin"), 0);
    // After unload the plug-in is still known by name (registered 1) though not loaded (loaded 0).
    EXPECT_EQ(runInt("pluginInfo -q -registered loomTestPlugin"), 1);
    EXPECT_FALSE(commandExists("loomTestCmd"));
    EXPECT_FALSE(commandExists("loomTestTool"));
    EXPECT_FALSE(nodeTypeExists("loomTestNode"));
    EXPECT_EQ(findDrawOverride("drawdb/geometry/loomTest"), nullptr);
    // With every registration removed the library is closed; compare the callback test, where
    // something left behind keeps it open.
    EXPECT_FALSE(libraryOpen(path));
    // The streamed message is evaluated only when the expectation fails, that is when errors()
    // holds an entry, so front() has an element to return.
    EXPECT_TRUE(errors().empty()) << errors().front();
  }
}

// A load by quoted full path gives the same plug-in name, so the later loads by bare name find it
// already loaded.
TEST_F(PluginTest, LoadingByPathAndLoadingTwice) {
  EXPECT_EQ(runStrings("loadPlugin \"" + modulePath("loomTestPlugin") + "\""),
            std::vector<std::string>{"loomTestPlugin"});
  // A second load of the same file warns and keeps the one load; -quiet keeps quiet.
  EXPECT_EQ(runStrings("loadPlugin loomTestPlugin"), std::vector<std::string>{"loomTestPlugin"});
  EXPECT_TRUE(anyContains(warnings(), "already loaded"));
  loom::clearMessages();
  EXPECT_TRUE(run("loadPlugin -quiet loomTestPlugin"));
  EXPECT_TRUE(warnings().empty());
  const std::vector<std::string> calls = loggedCalls();
  // The log is not cleared in this test, so a single loomTestCmd registration shows that neither
  // later loadPlugin ran initializePlugin again.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "registerCommand loomTestCmd"), 1);
  // Still one attach: the repeated loads did not map the library again.
  EXPECT_EQ(libraryCounter(modulePath("loomTestPlugin"), "loomTestAttachCount"), 1);
  // unloadPlugin of something not loaded is an error that changes nothing.
  EXPECT_FALSE(run("unloadPlugin loomTestFuture"));
  EXPECT_TRUE(anyContains(errors(), "unloadPlugin: plug-in \"loomTestFuture\" is not loaded"));
  EXPECT_EQ(runInt("pluginInfo -q -loaded loomTestPlugin"), 1);
}

// One refused load: the target passed to loadPlugin and a fragment the error must contain. PrintTo
// shows only the target in gtest's parameter output.
struct Refusal {
  std::string target;
  std::string error;
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.target; }
};

class PluginRefusalTest : public PluginTest, public ::testing::WithParamInterface<Refusal> {};

// Besides the error, each refusal must leave no plug-in listed, nothing in the registration log
// and neither special build of the test plug-in open.
TEST_P(PluginRefusalTest, IsAClearErrorThatLeavesNothingLoadedOrOpen) {
  const Refusal& refusal = GetParam();
  EXPECT_FALSE(run("loadPlugin \"" + refusal.target + "\""));
  EXPECT_TRUE(anyContains(errors(), refusal.error)) << (errors().empty() ? "no error" : errors().back());
  EXPECT_TRUE(runStrings("pluginInfo -q -listPlugins").empty());
  EXPECT_TRUE(loom::plugin::registrationLog().empty());
  EXPECT_FALSE(libraryOpen(modulePath("loomTestFuture")));
  EXPECT_FALSE(libraryOpen(modulePath("loomTestNoEntry")));
}

// Cases in order: an API newer than the host, no initializePlugin, a bare name absent from the
// plug-in path, a full path to no file, and an existing file that is a text file, not a library.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PluginRefusalTest,
    ::testing::Values(Refusal{"loomTestFuture", "built for host API 209900, newer than this host's 201500"},
                      Refusal{"loomTestNoEntry", "it has no initializePlugin entry point"},
                      Refusal{"noSuchPlugin", "cannot find plug-in \"noSuchPlugin\" on the plug-in path"},
                      Refusal{"/no/such/dir/plugin.so", "no plug-in file \"/no/such/dir/plugin.so\""},
                      Refusal{LOOM_TEST_SOURCE_DIR "/tests/plugin/CMakeLists.txt", "cannot load"}));

TEST_F(PluginTest, AnotherFileUnderALoadedNameIsRefusedAndTakenNamesFailToRegister) {
  ASSERT_TRUE(run("loadPlugin loomTestPlugin"));
  // A copy under another name registers the same names: its first registration fails, as a duplicate.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("loom_plugin_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path copy = dir / "loomTestCopy.so";
  std::filesystem::copy_file(modulePath("loomTestPlugin"), copy, std::filesystem::copy_options::overwrite_existing);
  loom::plugin::clearRegistrationLog();
  EXPECT_FALSE(run("loadPlugin \"" + copy.string() + "\""));
  // initializePlugin returns at its first failed registration, so the copy logs exactly one event,
  // its registerCommand loomTestCmd.
  ASSERT_EQ(loom::plugin::registrationLog().size(), 1u);
  EXPECT_FALSE(loom::plugin::registrationLog()[0].ok());
  EXPECT_EQ(loom::plugin::registrationLog()[0].reason, "a command of that name exists");
  EXPECT_TRUE(anyContains(errors(), "initializePlugin of plug-in loomTestCopy failed"));
  // The loaded plug-in's commands are untouched by the copy's failed load.
  EXPECT_EQ(runStrings("pluginInfo -q -command loomTestPlugin"),
            (std::vector<std::string>{"loomTestCmd", "loomTestTimerCmd"}));
  // The copy registered nothing, so its library is closed again.
  EXPECT_FALSE(libraryOpen(copy.string()));
  std::filesystem::remove_all(dir);
}

struct LoadFault {
  std::string fault;                    // as LOOM_FAIL_REGISTRATION writes it
  bool loads;                           // whether loading still succeeds
  std::vector<std::string> registered;  // commands and node types registered afterwards
  std::vector<std::string> gone;        // and those that are not
  friend void PrintTo(const LoadFault& f, std::ostream* os) { *os << f.fault; }
};

class LoadFaultTest : public PluginTest, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(LoadFaultTest, FailsOneRegistrationAndKeepsWhatCameBefore) {
  const LoadFault& c = GetParam();
  // Registration faults are set through the API here; the deregistration test sets one through the
  // loomFault command instead.
  ASSERT_TRUE(loom::plugin::setRegistrationFaults(c.fault));
  EXPECT_EQ(run("loadPlugin loomTestPlugin"), c.loads);
  EXPECT_EQ(runInt("pluginInfo -q -loaded loomTestPlugin"), c.loads ? 1 : 0);
  for (const std::string& name : c.registered) {
    EXPECT_TRUE(commandExists(name.c_str()) || nodeTypeExists(name.c_str())) << name;
  }
  for (const std::string& name : c.gone) {
    EXPECT_FALSE(commandExists(name.c_str()) || nodeTypeExists(name.c_str())) << name;
  }
  // Following initializePlugin's early returns, a failure after loomTestCmd succeeded leaves
  // earlier registrations in place while the load itself fails.
  const bool leftSomething = !c.loads && !c.registered.empty();
  // A failed load that registered something keeps its library, whose functions those registrations hold.
  EXPECT_EQ(libraryOpen(modulePath("loomTestPlugin")), c.loads || leftSomething);
  if (leftSomething) {
    EXPECT_TRUE(anyContains(warnings(), "is not loaded; it left registered: command loomTestCmd"));
  }
}

// Traced against initializePlugin: a loomTestCmd fault stops before anything registers; a context
// fault is only reported, so loading succeeds without loomTestTool; a node fault stops after the
// command and context; an override fault leaves the command and node; a UI fault returns its
// failed status after all three commands and nodes are in.
INSTANTIATE_TEST_SUITE_P(
    Faults, LoadFaultTest,
    ::testing::Values(LoadFault{"registerCommand:loomTestCmd", false, {}, {"loomTestCmd", "loomTestNode"}},
                      LoadFault{"register:loomTestContext", true, {"loomTestCmd", "loomTestNode", "loomTestTimerCmd"},
                                {"loomTestTool"}},
                      LoadFault{"registerNode:loomTestNode", false, {"loomTestCmd", "loomTestTool"},
                                {"loomTestNode", "loomTestTimerCmd"}},
                      LoadFault{"registerDrawOverrideCreator:loomTestPlugin", false,
                                {"loomTestCmd", "loomTestNode"}, {"loomTestTimerCmd"}},
                      LoadFault{"registerUI:loomTestUi", false,
                                {"loomTestCmd", "loomTestNode", "loomTestTimerCmd"}, {}}));

TEST_F(PluginTest, AFailedDeregistrationKeepsThePluginLoaded) {
  ASSERT_TRUE(run("loadPlugin loomTestPlugin"));
  // Fault set through the MEL command; -q reads it back in the same "call:name" form the API
  // takes.
  ASSERT_TRUE(run("loomFault -deregister loomTestNode"));
  EXPECT_EQ(runStrings("loomFault -q"), std::vector<std::string>{"deregister:loomTestNode"});
  loom::plugin::clearRegistrationLog();
  EXPECT_FALSE(run("unloadPlugin loomTestPlugin"));
  EXPECT_TRUE(anyContains(errors(), "deregisterNode: (kFailure)"));
  EXPECT_TRUE(anyContains(errors(), "uninitializePlugin of plug-in loomTestPlugin failed"));
  // The first three unload calls: the timer command and draw override are removed, deregisterNode
  // fails, and uninitializePlugin returns without touching the context or loomTestCmd.
  EXPECT_EQ(loggedCalls(), std::vector<std::string>(kUnloadCalls.begin(), kUnloadCalls.begin() + 3));
  EXPECT_EQ(runInt("pluginInfo -q -loaded loomTestPlugin"), 1);
  // loomTestTimerCmd was already removed by the failed unload, so only loomTestCmd is still
  // listed.
  EXPECT_EQ(runStrings("pluginInfo -q -command loomTestPlugin"), std::vector<std::string>{"loomTestCmd"});
  EXPECT_TRUE(libraryOpen(modulePath("loomTestPlugin")));

  // With the switch off the plug-in's own unload now stops at what it removed already, as it is written to.
  ASSERT_TRUE(run("loomFault -clear"));
  EXPECT_TRUE(runStrings("loomFault -q").empty());
  // The retry starts again at deregisterCommand loomTestTimerCmd, which is already gone, so it
  // fails at once with the reason below.
  EXPECT_FALSE(run("unloadPlugin loomTestPlugin"));
  EXPECT_FALSE(loom::plugin::registrationLog().back().ok());
  EXPECT_EQ(loom::plugin::registrationLog().back().reason, "no command of that name");
}

TEST_F(PluginTest, TheFaultSwitchRefusesMalformedSettings) {
  std::string why;
  // The reason quotes the offending entry, so a list with several entries shows which one was
  // refused.
  EXPECT_FALSE(loom::plugin::setRegistrationFaults("registerCommand:a,bogus:b", &why));
  EXPECT_NE(why.find("\"bogus:b\""), std::string::npos);
  EXPECT_FALSE(loom::plugin::setRegistrationFaults("registerCommand:"));
  EXPECT_TRUE(loom::plugin::registrationFaults().empty());  // nothing of a refused list is set
  // The MEL command refuses an unknown call name, and refuses being given no flag at all.
  EXPECT_FALSE(run("loomFault -register \"notACall:x\""));
  EXPECT_FALSE(run("loomFault"));
  // Entries are comma-separated and kept in the given order.
  EXPECT_TRUE(loom::plugin::setRegistrationFaults("registerCommand:a,deregisterNode:b"));
  EXPECT_EQ(loom::plugin::registrationFaults(),
            (std::vector<std::string>{"registerCommand:a", "deregisterNode:b"}));
}

TEST_F(PluginTest, UserInterfaceProceduresRunInInteractiveModeOnly) {
  for (const bool interactive : {false, true}) {
    SCOPED_TRACE(interactive ? "interactive" : "batch");
    // The application state is set before the load, since the UI creation procedure runs, or not,
    // at load time.
    loom::setApplicationState(interactive ? loom::ApplicationState::Interactive : loom::ApplicationState::Batch);
    // Counters are reset each round so the interactive round counts only its own runs.
    run("global int $loomTestUiRuns = 0; global int $loomTestUiDeletes = 0;");
    ASSERT_TRUE(run("loadPlugin loomTestPlugin"));
    EXPECT_EQ(runInt("global int $loomTestUiRuns; $loomTestUiRuns"), interactive ? 1 : 0);
    ASSERT_TRUE(run("unloadPlugin loomTestPlugin"));
    EXPECT_EQ(runInt("global int $loomTestUiDeletes; $loomTestUiDeletes"), interactive ? 1 : 0);
  }
}

TEST_F(PluginTest, ARequiredApiNewerThanTheHostFailsTheLoad) {
  // initializePlugin reads this global and passes it as the required API to MFnPlugin, whose
  // constructor fails before any registration, hence the empty log.
  run("global string $loomTestRequiredApi = \"209900\";");
  EXPECT_FALSE(run("loadPlugin loomTestPlugin"));
  EXPECT_TRUE(anyContains(errors(), "requires host API 209900; this host has 201500"));
  EXPECT_TRUE(loom::plugin::registrationLog().empty());
  // Any value at or below the host's 201500 lets the load go on; the global keeps the earlier
  // declaration, so only the value is set.
  run("global string $loomTestRequiredApi; $loomTestRequiredApi = \"201400\";");
  EXPECT_TRUE(run("loadPlugin loomTestPlugin"));
}

TEST_F(PluginTest, CallbacksLeftBehindStayListedAndKeepTheLibraryOpen) {
  ASSERT_TRUE(run("loadPlugin loomTestPlugin"));
  // loomTestTimerCmd adds a timer callback the plug-in never removes and returns its id as an int.
  const int id = runInt("loomTestTimerCmd");
  ASSERT_TRUE(run("unloadPlugin loomTestPlugin"));
  EXPECT_TRUE(anyContains(warnings(), "1 callback(s) of plug-in loomTestPlugin are still registered"));
  const auto callbacks = loom::dg::liveCallbacks();
  EXPECT_TRUE(std::any_of(callbacks.begin(), callbacks.end(),
                          [&](const loom::dg::CallbackInfo& info) { return info.id == MCallbackId(id); }));
  EXPECT_TRUE(libraryOpen(modulePath("loomTestPlugin")));
  // No detach: the library stayed mapped through the unload.
  EXPECT_EQ(libraryCounter(modulePath("loomTestPlugin"), "loomTestDetachCount"), 0);
  EXPECT_TRUE(loom::dg::fireTimer(MCallbackId(id), 5.0));  // its function is still there to call
}

TEST_F(PluginTest, FunctionSetOnAnObjectThatIsNoPluginFails) {
  MStatus status;
  MObject none;
  // A default-constructed MObject is null, so the function set cannot attach and reports
  // kInvalidParameter.
  MFnPlugin plugin(none, "v", "1", "Any", &status);
  EXPECT_EQ(status, MS::kInvalidParameter);
  EXPECT_EQ(plugin.registerCommand("x", [] { return static_cast<void*>(nullptr); }), MS::kInvalidParameter);
  // No load happens in this case, so looking the plug-in up by name finds nothing.
  EXPECT_TRUE(MFnPlugin::findPlugin("loomTestPlugin").isNull());
}

TEST_F(PluginTest, TheMainWindowExistsOutsideBatchModeOnly) {
  MStatus status;
  // The test's starting state has no main window: the query fails and returns null.
  EXPECT_EQ(M3dView::applicationShell(&status), nullptr);
  EXPECT_EQ(status, MS::kFailure);
  loom::setApplicationState(loom::ApplicationState::Interactive);
  MNativeWindowHdl shell = M3dView::applicationShell(&status);
  EXPECT_TRUE(status);
  EXPECT_NE(shell, nullptr);
  // Repeated queries return the same handle, not a new window.
  EXPECT_EQ(M3dView::applicationShell(), shell);
}

TEST_F(PluginTest, TheProductPluginLoadsAndUnloads) {
  // The product plug-in is found by name in its build directory.
  loom::plugin::setPluginPath({std::filesystem::path(LOOM_WORKS_PATH).parent_path().string()});
  // The plug-in registers its panel procedures, which the host only accepts once the script defines them.
  loom::cmd::hostState().interpreter().setScriptPath({LOOM_TEST_SOURCE_DIR "/scripts"});
  ASSERT_TRUE(run("loadPlugin Loom_works"));
  EXPECT_EQ(runString("pluginInfo -q -vendor Loom_works"), "Korvane");
  EXPECT_EQ(runString("pluginInfo -q -version Loom_works"), "2008");
  EXPECT_EQ(runString("pluginInfo -q -apiVersion Loom_works"), LOOM_TEST_API_VERSION_TEXT);
  EXPECT_EQ(runString("pluginInfo -q -path Loom_works"), std::filesystem::canonical(LOOM_WORKS_PATH).string());
  EXPECT_TRUE(run("unloadPlugin Loom_works"));
  // Its unload removes everything it registered, so the library is closed afterwards.
  EXPECT_FALSE(libraryOpen(LOOM_WORKS_PATH));
  EXPECT_TRUE(errors().empty());
}

}  // namespace
