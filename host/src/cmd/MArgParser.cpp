/*
 * Parses a command's MArgList against its MSyntax schema once, in the constructor, then answers
 * flag and argument queries from the stored ParsedArgs. Each typed getter finds its item with
 * flagValue or commandValue and converts it with a reader shared with MArgList, through readInto.
 * A parse failure empties the parsed state and reports the error, so every later query sees no
 * flags, arguments or objects. Distances, angles and times are read in UI units.
 */
#include <maya/MArgParser.h>
#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

#include "cmd/arg_parse.h"
#include "cmd/dispatcher.h"
#include "cmd/host_state.h"

using loom::cmd::FlagUse;
using loom::cmd::ParsedArgs;
namespace mel = loom::mel;

namespace {

// Null for a null flag name, a flag that was not used, or an index past the values of the use that
// parsed.use(flag) returns.
const mel::CommandArg* flagValue(const ParsedArgs& parsed, const char* flag, unsigned int index) {
  if (flag == nullptr) return nullptr;
  const FlagUse* use = parsed.use(flag);
  if (use == nullptr || index >= use->values.size()) return nullptr;
  return &use->values[index];
}

const mel::CommandArg* commandValue(const ParsedArgs& parsed, unsigned int index) {
  return index < parsed.commandArgs.size() ? &parsed.commandArgs[index] : nullptr;
}

// Reads into a temporary so that a failure leaves the caller's variable as it was.
template <typename T, typename Reader>
MStatus readInto(const mel::CommandArg* arg, T& value, Reader reader) {
  // The caller's value is left unchanged both when the item is missing (null) and when the reader
  // rejects it.
  T read{};
  if (arg == nullptr || !reader(*arg, read)) return MS::kFailure;
  value = read;
  return MS::kSuccess;
}

// Goes through readInt, so negatives fail, and so do values of 2^31 and above that readInt
// rejects; 3.7 reads as 3.
bool readUnsigned(const mel::CommandArg& arg, unsigned int& value) {
  int read = 0;
  if (!loom::cmd::readInt(arg, read) || read < 0) return false;
  value = static_cast<unsigned int>(read);
  return true;
}

// Any non-flag value reads as its text through asString, numbers included, so a string getter
// accepts arguments of every type.
bool readText(const mel::CommandArg& arg, MString& value) {
  if (arg.isFlag()) return false;
  value = MString(arg.asString().c_str());
  return true;
}

// Lengths and angles are written in the UI units.
bool readDistance(const mel::CommandArg& arg, MDistance& value) {
  double number = 0.0;
  if (!loom::cmd::readDouble(arg, number)) return false;
  value = MDistance(number, MDistance::uiUnit());
  return true;
}

bool readAngle(const mel::CommandArg& arg, MAngle& value) {
  double number = 0.0;
  if (!loom::cmd::readDouble(arg, number)) return false;
  value = MAngle(number, MAngle::uiUnit());
  return true;
}

bool readTime(const mel::CommandArg& arg, MTime& value) {
  double number = 0.0;
  if (!loom::cmd::readDouble(arg, number)) return false;
  value = MTime(number, MTime::uiUnit());
  return true;
}

}  // namespace

MArgParser::MArgParser() : parsed_(std::make_unique<ParsedArgs>()) {}

// parseArgs reads the flattened items of `args` against the syntax's shared schema. On failure the
// partly filled result is replaced by an empty ParsedArgs, so no half-parsed flags remain.
// `status` is optional.
MArgParser::MArgParser(const MSyntax& syntax, const MArgList& args, MStatus* status)
    : parsed_(std::make_unique<ParsedArgs>()) {
  std::string error;
  const bool ok = loom::cmd::parseArgs(syntax.sharedSchema(), args.data(), *parsed_, error);
  if (!ok) {
    *parsed_ = ParsedArgs();
    // A syntax the command built itself carries no command name; the running command's is the one meant.
    const std::string command = loom::cmd::hostState().dispatcher().currentCommand();
    // The running command's name is added in front of the error only when the syntax has no
    // commandName of its own and a command is running; otherwise the error is reported as it came
    // back.
    const bool named = !syntax.schema().commandName.empty() || command.empty();
    loom::cmd::reportError(named ? error : command + ": " + error);
  }
  if (status) *status = ok ? MS::kSuccess : MS::kInvalidParameter;
}

MArgParser::MArgParser(const MArgParser& other) : parsed_(std::make_unique<ParsedArgs>(*other.parsed_)) {}

MArgParser& MArgParser::operator=(const MArgParser& other) {
  if (this != &other) *parsed_ = *other.parsed_;
  return *this;
}

MArgParser::~MArgParser() = default;

bool MArgParser::isFlagSet(const char* flag, MStatus* status) const {
  // A null flag name gives kInvalidParameter and reads as not set.
  if (status) *status = flag ? MS::kSuccess : MS::kInvalidParameter;
  return flag != nullptr && parsed_->useCount(flag) > 0;
}

bool MArgParser::isEdit(MStatus* status) const {
  if (status) *status = MS::kSuccess;
  return parsed_->edit;
}

bool MArgParser::isQuery(MStatus* status) const {
  if (status) *status = MS::kSuccess;
  return parsed_->query;
}

// The size of the recorded uses, so it counts flag uses rather than distinct flags whenever uses
// holds one entry per use.
unsigned int MArgParser::numberOfFlagsUsed() const { return static_cast<unsigned int>(parsed_->uses.size()); }

unsigned int MArgParser::numberOfFlagUses(const char* flag) const {
  return flag ? parsed_->useCount(flag) : 0;
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, bool& value) const {
  return readInto(flagValue(*parsed_, flag, index), value, loom::cmd::readBool);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, int& value) const {
  return readInto(flagValue(*parsed_, flag, index), value, loom::cmd::readInt);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, double& value) const {
  return readInto(flagValue(*parsed_, flag, index), value, loom::cmd::readDouble);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, unsigned int& value) const {
  return readInto(flagValue(*parsed_, flag, index), value, readUnsigned);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MString& value) const {
  return readInto(flagValue(*parsed_, flag, index), value, readText);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MDistance& value) const {
  return readInto(flagValue(*parsed_, flag, index), value, readDistance);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MAngle& value) const {
  return readInto(flagValue(*parsed_, flag, index), value, readAngle);
}
MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MTime& value) const {
  return readInto(flagValue(*parsed_, flag, index), value, readTime);
}

// These return false, 0, 0.0 or an empty string when the matching getFlagArgument fails; only
// `status` tells that apart from a real value.
bool MArgParser::flagArgumentBool(const char* flag, unsigned int index, MStatus* status) const {
  bool value = false;
  const MStatus result = getFlagArgument(flag, index, value);
  if (status) *status = result;
  return value;
}
int MArgParser::flagArgumentInt(const char* flag, unsigned int index, MStatus* status) const {
  int value = 0;
  const MStatus result = getFlagArgument(flag, index, value);
  if (status) *status = result;
  return value;
}
double MArgParser::flagArgumentDouble(const char* flag, unsigned int index, MStatus* status) const {
  double value = 0.0;
  const MStatus result = getFlagArgument(flag, index, value);
  if (status) *status = result;
  return value;
}
MString MArgParser::flagArgumentString(const char* flag, unsigned int index, MStatus* status) const {
  MString value;
  const MStatus result = getFlagArgument(flag, index, value);
  if (status) *status = result;
  return value;
}

// Picks the useIndex-th use of the flag and replaces `args` with a fresh list of that use's values
// only on success. The values are copied in as they are, not flattened again.
MStatus MArgParser::getFlagArgumentList(const char* flag, unsigned int useIndex, MArgList& args) const {
  const FlagUse* use = flag ? parsed_->use(flag, useIndex) : nullptr;
  if (use == nullptr) return MS::kFailure;
  args = MArgList();
  args.data().items = use->values;
  return MS::kSuccess;
}

MStatus MArgParser::getCommandArgument(unsigned int index, bool& value) const {
  return readInto(commandValue(*parsed_, index), value, loom::cmd::readBool);
}
MStatus MArgParser::getCommandArgument(unsigned int index, int& value) const {
  return readInto(commandValue(*parsed_, index), value, loom::cmd::readInt);
}
MStatus MArgParser::getCommandArgument(unsigned int index, double& value) const {
  return readInto(commandValue(*parsed_, index), value, loom::cmd::readDouble);
}
MStatus MArgParser::getCommandArgument(unsigned int index, MString& value) const {
  return readInto(commandValue(*parsed_, index), value, readText);
}
MStatus MArgParser::getCommandArgument(unsigned int index, MDistance& value) const {
  return readInto(commandValue(*parsed_, index), value, readDistance);
}
MStatus MArgParser::getCommandArgument(unsigned int index, MAngle& value) const {
  return readInto(commandValue(*parsed_, index), value, readAngle);
}
MStatus MArgParser::getCommandArgument(unsigned int index, MTime& value) const {
  return readInto(commandValue(*parsed_, index), value, readTime);
}

MStatus MArgParser::getObjects(MStringArray& objects) const {
  // The names are returned exactly as written, without being matched against the scene; the array
  // is cleared first, so an empty object list gives an empty array.
  objects.clear();
  for (const std::string& name : parsed_->objects) objects.append(MString(name.c_str()));
  return MS::kSuccess;
}

// Gives MArgDatabase read access to the parse result, for its selection-list getters.
const ParsedArgs& MArgParser::parsed() const { return *parsed_; }
