// loomhost run as a user runs it: its exit status and what it prints, for -c texts, scripts, imports,
// piped input and the plug-in and script paths it finds from the build tree.

#include "loomhost_run.h"

namespace {

struct Case {
  std::string arguments;
  int status;
  std::string shows;      // a text the output contains
  std::string never = {};  // and one it must not
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.arguments; }
};

class LoomhostCommandLine : public LoomhostTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LoomhostCommandLine, ExitsAndPrintsAsExpected) {
  const Case& c = GetParam();
  const HostRun run = runHost(c.arguments);
  EXPECT_EQ(run.status, c.status) << run.output;
  EXPECT_TRUE(run.shows(c.shows)) << run.output;
  if (!c.never.empty()) {
    EXPECT_EQ(run.output.find(c.never), std::string::npos) << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LoomhostCommandLine,
    ::testing::Values(
        Case{"--version", 0, "(headless host, API " LOOM_TEST_API_VERSION_TEXT ")"},
        Case{"--no-such-option", 2, "unknown option --no-such-option"},
        Case{"-c", 2, "-c needs a value"},
        Case{"scene.txt", 2, "cannot tell what to do with scene.txt"},
        // Results print as the script editor prints them; the build tree's plug-in is found by name.
        Case{"-c 'loadPlugin Loom_works' -c 'pluginInfo -q -vendor Loom_works'", 0, "// Result: Korvane //"},
        Case{"-c 'loadPlugin Loom_works; pluginInfo -q -listPlugins'", 0, "// Result: Loom_works //"},
        // So is the panel script, on the script path.
        Case{"-c 'source kt_loom_work_ui; exists(\"kt_loom_work_ui\")'", 0, "// Result: 1 //"},
        // The first failure ends the run with status 1; later steps do not run.
        Case{"-c 'noSuchCommand' -c 'print \"after\\n\"'", 1, "noSuchCommand", "after"},
        Case{"-c 'loadPlugin noSuchPlugin'", 1, "cannot find plug-in \"noSuchPlugin\""},
        Case{"-c 'error \"stop here\"'", 1, "stop here"},
        // -p puts a folder on the plug-in path.
        Case{"-p '" LOOM_TEST_MODULE_DIR "' -c 'loadPlugin loomTestPlugin' -c loomTestCmd", 0,
             "// Result: hello from the test plug-in //"},
        // An OBJ file is imported before the commands run.
        Case{"'" LOOM_TEST_SOURCE_DIR "/examples/rounded_box.obj' -c 'size(`ls -type mesh`)'", 0, "// Result: 1 //"}));

TEST_F(LoomhostTest, ScriptsRunInOrderAndAFailingOneStopsTheRun) {
  const std::string first = write("first.mel", "global int $order = 1;\nprint \"first ran\\n\";\n");
  const std::string second = write("second.mel", "global int $order; print (\"second sees \" + $order + \"\\n\");\n");
  const std::string failing = write("failing.mel", "print \"failing ran\\n\";\nnoSuchCommand;\n");
  HostRun run = runHost("'" + first + "' '" + second + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_LT(run.output.find("first ran"), run.output.find("second sees 1")) << run.output;

  run = runHost("'" + failing + "' '" + first + "'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("failing ran"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("first ran"), std::string::npos) << run.output;
}

TEST_F(LoomhostTest, APluginCommandThatFailsSilentlyIsNamedWithItsPlaceInTheScript) {
  const std::string script = write("circle.mel", "loadPlugin Loom_works;\npolyPlane -sx 2 -sy 1;\nselect -cl;\n"
                                                 "ktCircleVertsCmd;\nprint \"went on\\n\";\n");
  const HostRun run = runHost("'" + script + "'", "LOOM_INTERNET=offline");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("// Error: file: " + script + " line 4: ktCircleVertsCmd: the command failed"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("went on"), std::string::npos) << run.output;
}

TEST_F(LoomhostTest, AMalformedObjFileStopsTheRunBeforeAnyCommand) {
  const std::string bad = write("bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n");
  const HostRun run = runHost("'" + bad + "' -c 'print \"commands ran\\n\"'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("bad.obj:3"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("commands ran"), std::string::npos) << run.output;
}

TEST_F(LoomhostTest, PipedInputRunsAsOneScript) {
  HostRun run = runHost("", "", "proc string twice(string $s) { return $s + $s; }\nprint (twice(\"ab\") + \"\\n\");");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("abab"), std::string::npos) << run.output;
  run = runHost("", "", "print \"before\\n\";\nnoSuchCommand;");
  EXPECT_EQ(run.status, 1) << run.output;
}

TEST_F(LoomhostTest, TheEnvironmentSetsFaultsAndPaths) {
  const std::string load = "-c 'loadPlugin loomTestPlugin'";
  HostRun run = runHost(load, "LOOM_PLUGIN_PATH='" LOOM_TEST_MODULE_DIR "'");
  EXPECT_EQ(run.status, 0) << run.output;
  run = runHost(load, "LOOM_PLUGIN_PATH='" LOOM_TEST_MODULE_DIR "' LOOM_FAIL_REGISTRATION=registerCommand:loomTestCmd");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("registerCommand: (kFailure)"), std::string::npos) << run.output;
  // LOOM_SCRIPT_PATH replaces the build tree's scripts folder.
  write("greet.mel", "global proc string greet() { return \"from the script path\"; }\n");
  run = runHost("-c 'source greet; greet()'", "LOOM_SCRIPT_PATH='" + dir_.string() + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("// Result: from the script path //"), std::string::npos) << run.output;
}

}  // namespace
