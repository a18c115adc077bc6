// Script files: the search path, source, globals shared across files, automatic loading of a procedure
// from the script of its name, and what exists/whatIs say about them.

#include "mel_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace loom::mel::testing {
namespace {

// Each test gets a fresh temporary directory, placed second on the script path behind a directory
// that does not exist, so every lookup must pass over a missing entry before it finds the written
// files.
class SourceTest : public MelTest {
protected:
    SourceTest() {
        char pattern[] = "/tmp/mel_source_XXXXXX";
        // mkdtemp replaces the XXXXXX in pattern and creates the directory; the path is copied
        // into dir_ before pattern goes out of scope.
        dir_ = ::mkdtemp(pattern);
        interp.setScriptPath({"/nonexistent/dir", dir_});
    }
    ~SourceTest() override {
        // Only files made through write are removed, and rmdir needs the directory to be empty, so
        // any other file put there keeps it in place.
        for (const std::string& f : files_) std::remove(f.c_str());
        ::rmdir(dir_.c_str());
    }

    // Returns the full path, which tests compare with findScript results and error messages. The
    // ofstream temporary is flushed and closed at the end of the statement, so the file is
    // complete before any later line reads it.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        files_.push_back(path);
        return path;
    }

    std::string dir_;
    std::vector<std::string> files_;
};

// findScript takes the name with or without ".mel"; each source runs the file's top-level print
// again; procSourceFile gives the path a procedure came from. A name found nowhere gives an empty
// path, and its error has no line prefix because no script text raised it.
TEST_F(SourceTest, SourceFindsScriptsOnThePath) {
    const std::string path = write("kt_loom_work_ui.mel", "global proc int uiVersion() { return 3; }\nprint \"loaded\";\n");
    EXPECT_EQ(interp.findScript("kt_loom_work_ui"), path);
    EXPECT_EQ(interp.findScript("kt_loom_work_ui.mel"), path);
    EXPECT_EQ(run("source kt_loom_work_ui; print (uiVersion());"), "loaded3");
    EXPECT_EQ(run("source \"kt_loom_work_ui.mel\";"), "loaded");
    EXPECT_TRUE(interp.sourceFile(path));
    EXPECT_EQ(interp.procSourceFile("uiVersion"), path);
    EXPECT_EQ(interp.findScript("absent"), "");
    EXPECT_FALSE(interp.sourceFile("absent"));
    EXPECT_EQ(out.errors.back(), "Cannot find file \"absent\" for source statement.");
}

// Each file declares the globals it uses; the two increments bring $gCount to 2, and sourcing both
// again takes it to 4 while $gShared keeps "from first".
TEST_F(SourceTest, GlobalsPersistAcrossSourcedFiles) {
    write("first.mel", "global string $gShared = \"from first\";\nglobal int $gCount;\n$gCount++;\n");
    write("second.mel", "global string $gShared;\nglobal int $gCount;\n$gCount++;\nprint ($gShared + \" \" + $gCount);\n");
    EXPECT_EQ(run("source first; source second;"), "from first 2");
    // Sourcing the first again does not re-initialize the global it declares with a value.
    EXPECT_EQ(run("source first; source second;"), "from first 4");
}

TEST_F(SourceTest, ErrorsInFilesNameTheFileAndLineAndFailTheCaller) {
    const std::string path = write("broken.mel", "print \"one\";\n\nerror \"inside file\";\nprint \"two\";\n");
    EXPECT_FALSE(interp.evaluate("source broken; print \"after\";"));
    EXPECT_EQ(out.printed, "one");
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], "file: " + path + " line 3: inside file");

    const std::string bad = write("syntax.mel", "global proc ok() {}\nglobal proc broken( { }\n");
    EXPECT_FALSE(interp.sourceFile("syntax"));
    EXPECT_EQ(out.errors.back().rfind("file: " + bad + " line 2: ", 0), 0u) << out.errors.back();
    EXPECT_FALSE(interp.procExists("ok"));
}

// The error is raised while running a line typed as plain text, yet it is reported with the path
// and line of lib.mel, where failing was defined.
TEST_F(SourceTest, ErrorsInsideAProcedureNameTheFileThatDefinedIt) {
    const std::string path = write("lib.mel", "global proc failing()\n{\n    error \"from lib\";\n}\n");
    run("source lib;");
    EXPECT_FALSE(interp.evaluate("print \"x\";\nfailing;"));
    ASSERT_FALSE(out.errors.empty());
    EXPECT_EQ(out.errors.back(), "file: " + path + " line 3: from lib");
}

// An unknown call makes the interpreter source autoLoaded.mel from the path and then call the
// procedure that file defined. When the script of that name runs but defines no such procedure,
// its output stays and the call still fails.
TEST_F(SourceTest, UnknownProcedureIsLoadedFromTheScriptOfItsName) {
    write("autoLoaded.mel", "global proc string autoLoaded(string $x) { return (\"auto:\" + $x); }\n");
    EXPECT_EQ(run("print (autoLoaded(\"a\"));"), "auto:a");
    EXPECT_TRUE(interp.procExists("autoLoaded"));
    // A script of that name that does not define the procedure still leaves the call unknown.
    write("noProcHere.mel", "print \"ran\";\n");
    out.printed.clear();
    EXPECT_FALSE(interp.evaluate("noProcHere;"));
    EXPECT_EQ(out.printed, "ran");
    EXPECT_EQ(out.errors.back(), "line 1: Cannot find procedure \"noProcHere\".");
}

// helper is local to withLocal.mel: usesHelper can still call it, but procExists does not list it
// and a call from outside fails.
TEST_F(SourceTest, LocalProceduresStayInsideTheirFile) {
    write("withLocal.mel", "proc string helper() { return \"h\"; }\nglobal proc string usesHelper() { return helper(); }\n");
    run("source withLocal;");
    EXPECT_EQ(run("print (usesHelper());"), "h");
    EXPECT_FALSE(interp.procExists("helper"));
    EXPECT_FALSE(interp.evaluate("helper();"));
}

// exists should give 1 only for names whatIs knows that do not start with '$', so a declared
// global such as $gF gives 0 from exists.
TEST_F(SourceTest, ExistsAndWhatIsKnowEveryKindOfName) {
    const std::string path = write("described.mel", "global proc described() {}\n");
    host.addReturning("polyCube", Value());
    run("source described; global proc typedIn() {} global float $gF[];");
    const std::pair<const char*, std::string> cases[] = {
        {"described", "Mel procedure found in: " + path},
        {"typedIn", "Mel procedure entered interactively."},
        {"polyCube", "Command"},
        {"tokenize", "Command"},
        {"described.mel", "Script found in: " + path},
        {"$gF", "float[] variable"},
        {"$gMissing", "Unknown"},
        {"nothing", "Unknown"},
    };
    for (const auto& [name, expected] : cases) {
        Value v;
        // callProc runs the built-in directly with Value arguments and stores its result in v.
        ASSERT_TRUE(interp.callProc("whatIs", {Value(name)}, &v));
        EXPECT_EQ(v, Value(expected)) << name;
        ASSERT_TRUE(interp.callProc("exists", {Value(name)}, &v));
        EXPECT_EQ(v.asInt(), expected != "Unknown" && name[0] != '$') << name;
    }
}

// The plug-in's own panel script must source cleanly and define the procedures the plug-in calls by name.
class PanelScriptTest : public MelTest {
protected:
    // Every name is a command that answers nothing, so that building the panels runs through.
    class AnyCommand final : public CommandHost {
    public:
        // Every name counts as a command and each call succeeds with no result, so any command the
        // panel script uses runs through.
        bool hasCommand(const std::string&) const override { return true; }
        CommandOutcome invoke(const std::string&, const std::vector<CommandArg>&, const CallContext&) override {
            return CommandOutcome::success();
        }
    };
    AnyCommand anyCommand;
};

TEST_F(PanelScriptTest, SourcesAndBuildsThePanels) {
    // The test is skipped, not failed, when LOOM_SOURCE_DIR is unset or the script cannot be
    // opened there.
    const char* sourceDir = std::getenv("LOOM_SOURCE_DIR");
    const std::string path = std::string(sourceDir ? sourceDir : "") + "/scripts/kt_loom_work_ui.mel";
    if (!sourceDir || std::ifstream(path).fail()) GTEST_SKIP() << "no panel script at " << path;
    // Commands from the panel script are answered by anyCommand instead of the fixture's host,
    // which has no handlers for them.
    interp.setCommandHost(&anyCommand);
    ASSERT_TRUE(interp.sourceFile(path)) << joinedErrors();
    for (const char* proc : {"shouldCheckForUpdatesOnLoad_ZENK_Proc", "getPinnedObjects_ZENK_Proc",
                             "selectBorderEdgesFromFace_ZENK_Proc", "kt_loom_work_ui", "kt_loom_work_delete_UI"})
        EXPECT_TRUE(interp.procExists(proc)) << proc;
    // The building procedure and then the deleting one must both run without an error.
    EXPECT_TRUE(interp.evaluate("kt_loom_work_ui; kt_loom_work_delete_UI;")) << joinedErrors();
}

}  // namespace
}  // namespace loom::mel::testing
