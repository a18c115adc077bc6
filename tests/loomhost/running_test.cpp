// Running things as a user does: scripts found from the current folder, a saved scene given on the command
// line, quit, where output goes, the prompt keeping what was typed, and errors that say where they came from.

#include "loomhost_run.h"

namespace {

TEST_F(LoomhostTest, AScriptInTheCurrentFolderIsFoundFirst) {
  write("greet.mel", "global proc string greet() { return \"from here\"; }\nprint \"greet sourced\\n\";\n");
  // The plug-in's folder on the script path holds no greet.mel; the current folder does.
  for (const std::string& arguments :
       {std::string("greet.mel -c 'greet()'"), std::string("-c 'source greet.mel; greet()'"),
        std::string("-c 'source greet; greet()'"), std::string("-c 'source \"greet.mel\"; greet()'")}) {
    const HostRun run = runHost(arguments);
    EXPECT_EQ(run.status, 0) << arguments << "\n" << run.output;
    EXPECT_NE(run.out.find("greet sourced"), std::string::npos) << arguments << "\n" << run.output;
    EXPECT_NE(run.out.find("// Result: from here //"), std::string::npos) << arguments << "\n" << run.output;
  }
  const HostRun missing = runHost("absent.mel");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Cannot find file \"absent.mel\""), std::string::npos) << missing.output;
}

TEST_F(LoomhostTest, ASavedSceneOpensFromTheCommandLineAndImportsIntoAnother) {
  HostRun run = runHost("-c 'polyCube -n box -w 3; move 0 2 0 box; file -rename \"kept.loom\"; file -save'");
  ASSERT_EQ(run.status, 0) << run.output;
  run = runHost("kept.loom -c 'ls -type mesh' -c 'getAttr box.ty' -c 'file -q -sn' -c 'file -q -modified'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("// Result: boxShape //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: 2 //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: kept.loom //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: 0 //")) << run.output;  // just opened: nothing to save

  // Imported into a scene that has a box already: the file's box is renamed, the cameras are not doubled,
  // the box joins the scene's shading group, and undo takes it out again.
  run = runHost("-c 'polyCube -n box' -c 'file -import \"kept.loom\"' -c 'ls -type mesh' -c 'ls -type camera'"
                " -c 'getAttr kept_box.ty' -c 'sets -q initialShadingGroup' -c 'undo; ls -type mesh'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("// Result: kept_box //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: boxShape kept_boxShape //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: perspShape topShape frontShape sideShape //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: boxShape kept_boxShape //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: 2 //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: boxShape //")) << run.output;
}

TEST_F(LoomhostTest, QuitEndsTheRunWhereItStands) {
  write("stop.mel", "print \"before\\n\";\nquit -force;\nprint \"after\\n\";\n");
  HostRun run = runHost("stop.mel -c 'print \"next step\\n\"'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("before")) << run.output;
  EXPECT_FALSE(run.shows("after")) << run.output;
  EXPECT_FALSE(run.shows("next step")) << run.output;

  // Inside a procedure, a loop and catch: quit is not an error to be caught.
  run = runHost("-c 'global proc stop() { for ($i = 0; $i < 3; $i++) { print (\"turn \" + $i + \"\\n\"); "
                "if ($i == 1) catch(`quit -f -exitCode 3`); } }' -c 'stop(); print \"not here\\n\"'");
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_TRUE(run.shows("turn 1")) << run.output;
  EXPECT_FALSE(run.shows("turn 2")) << run.output;
  EXPECT_FALSE(run.shows("not here")) << run.output;

  // Unsaved changes are kept unless quit is forced (or nobody could be asked: batch mode).
  run = runHost("-c 'polyCube' -c 'quit' -c 'print \"still running\\n\"'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("quit: The scene has unsaved changes")) << run.output;
  run = runHost("--batch -c 'polyCube' -c 'quit -exitCode 4'");
  EXPECT_EQ(run.status, 4) << run.output;
  // Piped input is a script of its own; quit ends it too.
  run = runHost("", "", "print \"piped\\n\";\nquit -f -ec 5;\nprint \"after\\n\";");
  EXPECT_EQ(run.status, 5) << run.output;
  EXPECT_FALSE(run.shows("after")) << run.output;
}

TEST_F(LoomhostTest, PrintsAndResultsGoToStandardOutputMessagesToStandardError) {
  const HostRun run = runHost(
      "-c 'print \"printed\\n\"' -c 'polyCube' -c 'warning \"careful\"' -c 'xform -q -t pCube1' -c 'error \"stop\"'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("printed"), std::string::npos) << run.output;
  EXPECT_NE(run.out.find("// Result: pCube1 polyCube1 //"), std::string::npos) << run.output;
  EXPECT_NE(run.out.find("// Result: 0 0 0 //"), std::string::npos) << run.output;
  EXPECT_NE(run.err.find("// Warning: careful"), std::string::npos) << run.output;
  EXPECT_NE(run.err.find("// Error: line 1: stop"), std::string::npos) << run.output;
  EXPECT_EQ(run.out.find("careful"), std::string::npos) << run.output;
  EXPECT_EQ(run.err.find("printed"), std::string::npos) << run.output;
}

TEST_F(LoomhostTest, WhatOneCommandTextDeclaresTheNextOneSees) {
  HostRun run = runHost(
      "-c 'int $n = 3; string $names[] = {\"a\", \"b\"};' -c 'proc string twice(string $s) { return $s + $s; }'"
      " -c '$total = $n * 2;' -c 'print ($total + twice($names[1]) + \"\\n\")' -c 'int $n = 5; print ($n + \"\\n\")'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("6bb")) << run.output;
  EXPECT_TRUE(run.shows("5\n")) << run.output;
  // A different type is refused, as at the host's prompt.
  run = runHost("-c 'int $n = 3;' -c 'string $n = \"x\";'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("\"$n\" is redeclared")) << run.output;
  // A script file keeps its own scope: its locals are not left behind.
  write("scoped.mel", "int $inFile = 1;\nproc string local() { return \"local\"; }\n");
  run = runHost("scoped.mel -c 'print $inFile'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("\"$inFile\" is an undeclared variable")) << run.output;
}

TEST_F(LoomhostTest, ThePromptKeepsVariablesAndProceduresBetweenLines) {
  const HostRun run = runOnTerminal(dir_.string(), "",
                                    "int $count = 4;\n"
                                    "proc int doubled(int $x) { return 2 * $x; }\n"
                                    "print (\"got \" + doubled($count) + \"\\n\");\n"
                                    "polyCube;\n"
                                    "quit;\n"
                                    "quit -f;\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("got 8")) << run.output;
  EXPECT_TRUE(run.shows("The scene has unsaved changes")) << run.output;
}

TEST_F(LoomhostTest, PluginCommandErrorsNameTheCommandAndWhereTheScriptRanIt) {
  write("fix.mel",
        "loadPlugin Loom_works;\n"
        "select -cl;\n"
        "ktMergeVerts;\n");
  HostRun run = runHost("fix.mel");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("// Error: file: fix.mel line 3: ktMergeVerts: ")) << run.output;

  // A command that fails without a word still says which it was and where.
  write("quiet.mel",
        "loadPlugin Loom_works;\n"
        "select -cl;\n"
        "\n"
        "ktStraightenCmd;\n");
  run = runHost("quiet.mel");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("// Error: file: quiet.mel line 4: ktStraightenCmd: the command failed")) << run.output;

  // Given with -c: the command and the line of the text.
  run = runHost("-c 'loadPlugin Loom_works; select -cl;\nktStraightenCmd'");
  EXPECT_TRUE(run.shows("// Error: line 2: ktStraightenCmd: the command failed")) << run.output;
  // Inside catchQuiet nothing is shown.
  run = runHost("-c 'loadPlugin Loom_works; select -cl; print (catchQuiet(`ktMergeVerts`) + \" caught\\n\")'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("1 caught")) << run.output;
  EXPECT_FALSE(run.shows("ktMergeVerts:")) << run.output;
}

}  // namespace
