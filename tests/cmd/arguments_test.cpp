// Argument parsing: what reaches a command and what is refused before it runs.

#include <gmock/gmock.h>

#include <memory>
#include <string>

#include <maya/MAngle.h>
#include <maya/MArgDatabase.h>
#include <maya/MDistance.h>
#include <maya/MGlobal.h>
#include <maya/MStringArray.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "cmd/host_command.h"
#include "cmd/syntax_schema.h"
#include "cmd_fixture.h"
#include "test_commands.h"

using ::testing::HasSubstr;

namespace {

// testTyped: one flag of each argument type; keeps the parse of its last call.
class TypedCommand : public MPxCommand {
 public:
  // Static, so it outlives the command object that doIt ran on. Tests read it after run() returns,
  // after a nested call and even after testTyped is deregistered, so it has to hold a parse that
  // stands on its own.
  static inline MArgDatabase last;
  // Counts doIt calls. SetUp zeroes it because a static keeps its value between tests. That lets
  // the bad-call test prove that a refused call never reached doIt.
  static inline int runs = 0;
  static void* creator() { return new TypedCommand; }
  // Builds a new syntax on each call. OwnSyntaxCommand, testNoSyntax's registration and the tests
  // that parse directly all use it, so a change here changes every one of them. -two takes an Int
  // then a Float, -m may repeat, and there may be 0 to 2 string objects.
  static MSyntax newSyntax() {
    MSyntax syntax;
    syntax.addFlag("b", "bool", MSyntax::kBoolean);
    syntax.addFlag("i", "int", MSyntax::kLong);
    syntax.addFlag("d", "double", MSyntax::kDouble);
    syntax.addFlag("u", "unsigned", MSyntax::kUnsigned);
    syntax.addFlag("s", "string", MSyntax::kString);
    syntax.addFlag("dst", "distance", MSyntax::kDistance);
    syntax.addFlag("ang", "angle", MSyntax::kAngle);
    syntax.addFlag("two", "twoArgs", MSyntax::kLong, MSyntax::kDouble);
    syntax.addFlag("m", "multi", MSyntax::kString);
    syntax.makeFlagMultiUse("m");
    // The upper bound of 2 is why "testTyped a b c" is refused with "Too many objects: at most 2".
    syntax.setObjectType(MSyntax::kStringObjects, 0, 2);
    syntax.enableQuery();
    syntax.enableEdit();
    return syntax;
  }
  MStatus doIt(const MArgList& args) override {
    ++runs;
    MStatus status;
    // Parses the arguments again against the command's own syntax() and returns its status, so a
    // failed parse fails the command. Dispatch has already checked them before doIt runs.
    last = MArgDatabase(syntax(), args, &status);
    return status;
  }
};

// testRaw: registered without a syntax; keeps its argument list as given.
class RawCommand : public MPxCommand {
 public:
  // The argument list exactly as given, with no syntax applied.
  static inline MArgList last;
  static void* creator() { return new RawCommand; }
  MStatus doIt(const MArgList& args) override {
    last = args;
    return MS::kSuccess;
  }
};

// testOwnSyntax: registered without a syntax; reads its arguments against one it builds itself.
class OwnSyntaxCommand : public MPxCommand {
 public:
  static void* creator() { return new OwnSyntaxCommand; }
  MStatus doIt(const MArgList& args) override {
    MStatus status;
    // Parses against a syntax it builds itself. Because this happens inside a running command, the
    // error is prefixed "testOwnSyntax:", while the same parse outside any command has no prefix.
    const MArgDatabase db(TypedCommand::newSyntax(), args, &status);
    return status;
  }
};

// testNoSyntax: registered with a syntax, but says it reads its arguments itself.
class NoSyntaxCommand : public RawCommand {
 public:
  static void* creator() { return new NoSyntaxCommand; }
  // Returning false makes dispatch skip the check against the syntax it was registered with. That
  // is why "testNoSyntax -unknown 1" runs.
  bool hasSyntax() const override { return false; }
};

class ArgumentsTest : public CmdTest {
 protected:
  // Runs before each test. The base class resets the host state and message log, so every command
  // is registered again here; a duplicate name would fail the ASSERT.
  void SetUp() override {
    CmdTest::SetUp();
    // Supplies testAdd and the Probe counters that the bad-call test checks.
    registerTestCommands();
    ASSERT_TRUE(loom::cmd::registerCommand("testTyped", TypedCommand::creator, TypedCommand::newSyntax));
    ASSERT_TRUE(loom::cmd::registerCommand("testRaw", RawCommand::creator));
    ASSERT_TRUE(loom::cmd::registerCommand("testOwnSyntax", OwnSyntaxCommand::creator));
    ASSERT_TRUE(loom::cmd::registerCommand("testNoSyntax", NoSyntaxCommand::creator, TypedCommand::newSyntax));
    TypedCommand::runs = 0;
  }
};

// Pairs a command line with a substring its error must contain. The prefix names the command, and
// most entries also name the flag.
struct BadCall {
  const char* text;
  const char* error;
};

TEST_F(ArgumentsTest, BadCallsAreRefusedWithAnErrorNamingCommandAndFlagAndNeverRun) {
  const BadCall cases[] = {
      {"testTyped -zz 1", "testTyped: Invalid flag -zz"},
      {"testTyped -i", "testTyped: Flag -int needs 1 argument (Int)"},
      {"testTyped -i -s x", "testTyped: Flag -int needs 1 argument (Int)"},
      {"testTyped -i abc", "testTyped: Invalid argument 'abc' for flag -int: expected Int"},
      {"testTyped -d 1x", "testTyped: Invalid argument '1x' for flag -double: expected Float"},
      {"testTyped -b maybe", "testTyped: Invalid argument 'maybe' for flag -bool: expected on|off"},
      {"testTyped -u -3", "testTyped: Invalid argument '-3' for flag -unsigned: expected UnsignedInt"},
      {"testTyped -two 1", "testTyped: Flag -twoArgs needs 2 arguments (Int Float)"},
      {"testTyped -i 1 -int 2", "testTyped: Flag -int can only be used once"},
      {"testTyped a b c", "testTyped: Too many objects: at most 2"},
      {"testTyped -q -e a", "testTyped: cannot use -query and -edit together"},
      {"testAdd -q", "testAdd: Invalid flag -q"},
      {"testAdd extra", "testAdd: Too many arguments: 'extra'"},
  };
  // Clearing the messages before each case makes lastError() belong to this case alone.
  for (const BadCall& c : cases) {
    loom::clearMessages();
    EXPECT_FALSE(run(c.text)) << c.text;
    EXPECT_THAT(lastError(), HasSubstr(c.error)) << c.text;
  }
  EXPECT_EQ(TypedCommand::runs, 0);
  // Probe::doIts stays 0, so testAdd's refused calls never ran either.
  EXPECT_EQ(Probe::doIts, 0);
}

TEST_F(ArgumentsTest, FlagArgumentsReadAsTheirTypes) {
  // "-5" and the quoted "-x y" begin with a dash but are read as argument values, not flags. "o1
  // o2" are left over as objects, and "-two 4 0.5" fills both of its arguments.
  ASSERT_TRUE(run("testTyped -i -5 -d -2.5 -b off -u 7 -s \"-x y\" -dst 3 -ang 90 -two 4 0.5 -m a -m b o1 o2"));
  const MArgDatabase& db = TypedCommand::last;
  EXPECT_EQ(db.flagArgumentInt("i", 0), -5);
  // A flag can be looked up by its short or long name, with or without the leading dash.
  EXPECT_EQ(db.flagArgumentInt("-int", 0), -5);
  EXPECT_DOUBLE_EQ(db.flagArgumentDouble("double", 0), -2.5);
  EXPECT_FALSE(db.flagArgumentBool("b", 0));
  unsigned int u = 0;
  EXPECT_TRUE(db.getFlagArgument("u", 0, u));
  EXPECT_EQ(u, 7u);
  EXPECT_EQ(db.flagArgumentString("s", 0), MString("-x y"));
  MDistance distance;
  EXPECT_TRUE(db.getFlagArgument("dst", 0, distance));
  EXPECT_DOUBLE_EQ(distance.asCentimeters(), 3.0);
  MAngle angle;
  EXPECT_TRUE(db.getFlagArgument("ang", 0, angle));
  EXPECT_NEAR(angle.asDegrees(), 90.0, 1e-12);
  EXPECT_EQ(db.flagArgumentInt("two", 0), 4);
  EXPECT_DOUBLE_EQ(db.flagArgumentDouble("two", 1), 0.5);
  // A multi-use flag: the first use, its count and each use's list.
  EXPECT_EQ(db.numberOfFlagUses("m"), 2u);
  EXPECT_EQ(db.flagArgumentString("m", 0), MString("a"));
  MArgList second;
  // Index 1 is the second use of -m. Each use keeps its own list, so "b" sits at position 0 of
  // that list.
  ASSERT_TRUE(db.getFlagArgumentList("multi", 1, second));
  EXPECT_EQ(second.asString(0), MString("b"));
  MStringArray objects;
  db.getObjects(objects);
  ASSERT_EQ(objects.length(), 2u);
  EXPECT_EQ(objects[1], MString("o2"));
  EXPECT_FALSE(db.isQuery());
  EXPECT_FALSE(db.isEdit());
}

TEST_F(ArgumentsTest, BooleansReadFromWordsAndNumbers) {
  // Any nonzero number reads as true, here -1 and 57. "0.0" reads as false, and the words are
  // matched regardless of case ("True").
  const std::pair<const char*, bool> cases[] = {{"1", true},    {"0", false},   {"true", true}, {"false", false},
                                                {"on", true},   {"off", false}, {"yes", true},  {"-1", true},
                                                {"57", true},   {"0.0", false}, {"True", true}};
  for (const auto& [word, expected] : cases) {
    ASSERT_TRUE(run(std::string("testTyped -b ") + word)) << word;
    EXPECT_EQ(TypedCommand::last.flagArgumentBool("b", 0), expected) << word;
  }
}

TEST_F(ArgumentsTest, FailedReadsLeaveTheVariableAsItWas) {
  ASSERT_TRUE(run("testTyped -s text -i 3"));
  const MArgDatabase& db = TypedCommand::last;
  int value = 42;
  // Each of the three failures below returns false and writes nothing. Value stays 42: a string
  // that isn't a number, a flag that wasn't given, and an index past the flag's one argument.
  EXPECT_FALSE(db.getFlagArgument("s", 0, value));  // not a number
  EXPECT_FALSE(db.getFlagArgument("d", 0, value));  // flag not set
  EXPECT_FALSE(db.getFlagArgument("i", 1, value));  // index past its arguments
  EXPECT_EQ(value, 42);
  MStatus status;
  // A flag the syntax does not know reports failure only through status.
  db.flagArgumentDouble("nope", 0, &status);
  EXPECT_FALSE(status);
}

TEST_F(ArgumentsTest, QueryModeTakesFlagsWithoutArgumentsAndTheObject) {
  // In query mode, flags with arguments may appear bare. "obj1" is therefore taken as an object,
  // not as the first argument of -two.
  ASSERT_TRUE(run("testTyped -i -two -q obj1"));
  const MArgDatabase& db = TypedCommand::last;
  EXPECT_TRUE(db.isQuery());
  EXPECT_TRUE(db.isFlagSet("int"));
  EXPECT_TRUE(db.isFlagSet("-two"));
  MStringArray objects;
  db.getObjects(objects);
  ASSERT_EQ(objects.length(), 1u);
  EXPECT_EQ(objects[0], MString("obj1"));
}

TEST_F(ArgumentsTest, FunctionSyntaxVariablesAndArraysReachTheCommandAlike) {
  // The function-call form with commas reaches doIt as the same flags and values as the plain
  // form.
  ASSERT_TRUE(run("testTyped(\"-i\", 3, \"-s\", \"word\")"));
  EXPECT_EQ(TypedCommand::last.flagArgumentInt("i", 0), 3);
  EXPECT_EQ(TypedCommand::last.flagArgumentString("s", 0), MString("word"));
  // $n becomes the -i value -7, and the array $objs spreads into two separate objects.
  ASSERT_TRUE(run("int $n = -7; string $objs[] = {\"a\", \"b\"}; testTyped -i $n $objs;"));
  EXPECT_EQ(TypedCommand::last.flagArgumentInt("i", 0), -7);
  MStringArray objects;
  TypedCommand::last.getObjects(objects);
  EXPECT_EQ(objects.length(), 2u);
}

TEST_F(ArgumentsTest, ACommandWithoutSyntaxGetsItsArgumentsUnchecked) {
  ASSERT_TRUE(run("testRaw -anything 5 word \"two words\""));
  const MArgList& args = RawCommand::last;
  ASSERT_EQ(args.length(), 4u);
  // flagIndex accepts a name without its dash, and the two-name form matches on either name. A
  // name not present gives kInvalidArgIndex rather than failing.
  EXPECT_EQ(args.flagIndex("anything"), 0u);
  EXPECT_EQ(args.flagIndex("a", "-anything"), 0u);
  EXPECT_EQ(args.flagIndex("missing"), MArgList::kInvalidArgIndex);
  EXPECT_EQ(args.asInt(1), 5);
  EXPECT_EQ(args.asString(2), MString("word"));
  EXPECT_EQ(args.asString(3), MString("two words"));
  MStatus status;
  // "word" at index 2 is not an int, and index 9 is past the four arguments. Both only set status.
  args.asInt(2, &status);
  EXPECT_FALSE(status);
  args.asDouble(9, &status);
  EXPECT_FALSE(status);
  // Registered with a syntax, but hasSyntax() says no: the arguments are not checked against it.
  ASSERT_TRUE(run("testNoSyntax -unknown 1"));
  EXPECT_EQ(RawCommand::last.flagIndex("unknown"), 0u);
}

TEST_F(ArgumentsTest, ListsReadVectorsAndStepPastThem) {
  MArgList args;
  args.addArg(MVector(1.0, 2.0, 3.0));
  args.addArg(4);
  unsigned int index = 0;
  MStatus status;
  // asVector reads 3 numbers starting at index and moves index past them: 0 becomes 3.
  const MVector v = args.asVector(index, 3, &status);
  EXPECT_TRUE(status);
  EXPECT_EQ(v, MVector(1.0, 2.0, 3.0));
  EXPECT_EQ(index, 3u);
  args.asPoint(index, 3, &status);  // only one number left
  EXPECT_FALSE(status);
  // On failure the index is left where it was, so a caller can try another read from the same
  // place.
  EXPECT_EQ(index, 3u);
}

TEST_F(ArgumentsTest, AnArgumentDatabaseBuiltInCodeReportsItsOwnParseError) {
  MArgList args;
  args.addArg(MString("-i"));
  args.addArg(MString("notANumber"));
  MStatus status;
  // Built outside any command, so lastError() is compared whole, with no command-name prefix.
  const MArgDatabase db(TypedCommand::newSyntax(), args, &status);
  EXPECT_FALSE(status);
  // A parse that failed sets no flags, not even the -i it saw.
  EXPECT_FALSE(db.isFlagSet("i"));
  EXPECT_EQ(lastError(), "Invalid argument 'notANumber' for flag -int: expected Int");
  // Inside a command, the error names the running command.
  EXPECT_FALSE(run("testOwnSyntax -i abc"));
  EXPECT_THAT(lastError(), HasSubstr("testOwnSyntax: Invalid argument 'abc' for flag -int"));

  // Values added as an int, a double and a bool, not as strings, still satisfy -two's Int Float
  // and -b.
  MArgList good;
  good.addArg(MString("-two"));
  good.addArg(2);
  good.addArg(0.25);
  good.addArg(MString("-b"));
  good.addArg(true);
  const MArgDatabase ok(TypedCommand::newSyntax(), good, &status);
  EXPECT_TRUE(status);
  EXPECT_DOUBLE_EQ(ok.flagArgumentDouble("two", 1), 0.25);
  EXPECT_TRUE(ok.flagArgumentBool("b", 0));
}

// A host command's arguments are checked once, before it runs, and that parse is what it reads: a call it
// makes inside, of itself or of a plug-in command parsing its own, must each read their own arguments.
TEST_F(ArgumentsTest, NestedCallsEachReadTheirOwnArguments) {
  MSyntax syntax;
  syntax.addFlag("d", "depth", MSyntax::kLong);
  syntax.addFlag("s", "say", MSyntax::kString);
  std::vector<std::string> heard;
  // The host call's arguments have already been parsed by dispatch before the lambda runs.
  ASSERT_TRUE(loom::cmd::registerHostCommand("testNest", syntax, [&heard](loom::cmd::HostCall& call) -> MStatus {
    const int depth = call.args().flagArgumentInt("d", 0);
    const std::string said = call.args().flagArgumentString("s", 0).asChar();
    heard.push_back(std::to_string(depth) + said);
    if (depth > 0) {
      // Calls itself with depth one lower and "in<depth>" as its text, then runs testTyped, which
      // parses its own arguments.
      const std::string inner = "testNest -d " + std::to_string(depth - 1) + " -s \"in" + std::to_string(depth) + "\"";
      if (!MGlobal::executeCommand(inner.c_str(), false, false)) return MS::kFailure;
      if (!MGlobal::executeCommand("testTyped -i 9 -s \"typed\"", false, false)) return MS::kFailure;
    }
    // Reads the arguments again after the nested calls. Each nested call must leave this level's
    // parse untouched.
    heard.push_back(std::to_string(call.args().flagArgumentInt("d", 0)) + call.args().flagArgumentString("s", 0).asChar());
    return MS::kSuccess;
  }));
  ASSERT_TRUE(run("testNest -d 2 -s \"top\""));
  // Trace: depth 2 pushes "2top" and calls depth 1, which pushes "1in2" and calls depth 0. Depth 0
  // pushes "0in1" twice. Depth 1 then runs testTyped and pushes "1in2", and depth 2 runs testTyped
  // and pushes "2top". That makes two testTyped runs.
  EXPECT_EQ(heard, (std::vector<std::string>{"2top", "1in2", "0in1", "0in1", "1in2", "2top"}));
  EXPECT_EQ(TypedCommand::last.flagArgumentInt("i", 0), 9);
  EXPECT_EQ(std::string(TypedCommand::last.flagArgumentString("s", 0).asChar()), "typed");
  EXPECT_EQ(TypedCommand::runs, 2);
  // A call refused by the check never runs, and the next call parses its own.
  EXPECT_FALSE(run("testNest -d x"));
  ASSERT_TRUE(run("testNest -d 0 -s \"again\""));
  EXPECT_EQ(heard.back(), "0again");
}

// A parse reads its flags as their syntax declares them for as long as it is kept: after that syntax
// gained flags through another handle (copies of a syntax share it), after every handle let it go, and
// after its command was deregistered.
TEST_F(ArgumentsTest, AKeptParseReadsItsFlagsAfterItsSyntaxGrowsOrGoes) {
  MArgList args;
  // Builds "-two 2 0.25 -m x -multi y". The comma expression inserts the two numbers right after
  // "-two".
  for (const char* word : {"-two", "-m", "x", "-multi", "y"}) {
    args.addArg(MString(word));
    if (std::string(word) == "-two") args.addArg(2), args.addArg(0.25);
  }
  // Held in a unique_ptr so the handle can be destroyed in the middle of the test.
  auto syntax = std::make_unique<MSyntax>(TypedCommand::newSyntax());
  MStatus status;
  const MArgDatabase kept(*syntax, args, &status);
  ASSERT_TRUE(status) << lastError();
  MSyntax other = *syntax;
  for (int i = 0; i < 100; ++i) {
    const std::string name = "grown" + std::to_string(i);
    ASSERT_TRUE(other.addFlag(("g" + std::to_string(i)).c_str(), name.c_str(), MSyntax::kString));
  }
  // There are 9 declared flags plus the 100 added through the copy, which makes 109. Seen through
  // the original handle, this shows the two handles share one schema.
  EXPECT_EQ(syntax->schema().flags.size(), 109u);
  // A weak_ptr watches the schema without keeping it alive.
  const std::weak_ptr<const loom::cmd::SyntaxSchema> declared = syntax->sharedSchema();
  syntax.reset();
  other = MSyntax();
  // With both handles gone, only the parse can still be holding the schema.
  EXPECT_FALSE(declared.expired());  // the parse holds what it reads
  EXPECT_TRUE(kept.isFlagSet("twoArgs"));
  EXPECT_DOUBLE_EQ(kept.flagArgumentDouble("twoArgs", 1), 0.25);
  EXPECT_EQ(kept.numberOfFlagUses("multi"), 2u);
  // grown0 was added after the parse and never appeared in the arguments, so it reads as unset.
  EXPECT_FALSE(kept.isFlagSet("grown0"));

  ASSERT_TRUE(run("testTyped -two 3 0.5 -s \"said\""));
  ASSERT_TRUE(loom::cmd::deregisterCommand("testTyped"));
  // After deregistration, the parse kept in the static still reads -two and -s by their long
  // names.
  EXPECT_EQ(TypedCommand::last.flagArgumentInt("twoArgs", 0), 3);
  EXPECT_EQ(std::string(TypedCommand::last.flagArgumentString("string", 0).asChar()), "said");
}

TEST_F(ArgumentsTest, SyntaxRefusesClashingFlagNames) {
  MSyntax syntax;
  // The leading dashes are dropped, so the following adds clash with "v" and "value".
  EXPECT_TRUE(syntax.addFlag("-v", "-value", MSyntax::kLong));
  EXPECT_FALSE(syntax.addFlag("v", "other"));
  EXPECT_FALSE(syntax.addFlag("o", "value"));
  EXPECT_FALSE(syntax.makeFlagMultiUse("missing"));
  // Only the first flag was stored; the refused adds left the schema unchanged.
  EXPECT_EQ(syntax.schema().flags.size(), 1u);
}

}  // namespace
