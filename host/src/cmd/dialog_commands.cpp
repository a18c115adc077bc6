// confirmDialog (headless: logged, answers at once) and optionVar (preferences kept for the session).

#include "cmd/arg_parse.h"
#include "cmd/builtin_commands.h"
#include "cmd/dialogs.h"
#include "cmd/host_command.h"
#include "cmd/host_state.h"

namespace loom::cmd {

namespace {

using mel::Value;

std::vector<DialogRecord>& records() { return hostState().dialogs(); }
std::deque<std::string>& scriptedAnswers() { return hostState().dialogAnswers(); }

// Reads the first argument of the flag's first use, as text.
std::string flagText(const MArgDatabase& args, const char* flag) { return args.flagArgumentString(flag, 0).asChar(); }

MStatus confirmDialogCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  DialogRecord record;
  record.title = flagText(args, "t");
  record.message = flagText(args, "m");
  // -b is multi-use: each use adds one button, so the buttons keep the order the script wrote them
  // in.
  for (unsigned int i = 0; i < args.numberOfFlagUses("b"); ++i) {
    MArgList use;
    args.getFlagArgumentList("b", i, use);
    record.buttons.push_back(use.asString(0).asChar());
  }
  record.defaultButton = flagText(args, "db");
  record.cancelButton = flagText(args, "cb");
  record.dismissString = flagText(args, "ds");
  // Nobody is there to press a button: a scripted answer, else the default button, else the first one.
  if (!scriptedAnswers().empty()) {
    record.answer = scriptedAnswers().front();
    scriptedAnswers().pop_front();
  } else if (!record.defaultButton.empty()) {
    record.answer = record.defaultButton;
  } else if (!record.buttons.empty()) {
    record.answer = record.buttons.front();
  } else {
    // With no buttons at all, the dialog still answers with a fixed text.
    record.answer = "Confirm";
  }
  // The answer becomes the result before the record moves into the log, so the log holds exactly
  // what the script got.
  call.setResult(Value(record.answer));
  records().push_back(std::move(record));
  return MS::kSuccess;
}

// -icn, -ma, -p and -bgc are declared so that calls passing them parse, but confirmDialogCommand
// never reads them.
MSyntax confirmDialogSyntax() {
  MSyntax syntax;
  syntax.addFlag("t", "title", MSyntax::kString);
  syntax.addFlag("m", "message", MSyntax::kString);
  syntax.addFlag("b", "button", MSyntax::kString);
  syntax.makeFlagMultiUse("b");
  syntax.addFlag("db", "defaultButton", MSyntax::kString);
  syntax.addFlag("cb", "cancelButton", MSyntax::kString);
  syntax.addFlag("ds", "dismissString", MSyntax::kString);
  syntax.addFlag("icn", "icon", MSyntax::kString);
  syntax.addFlag("ma", "messageAlign", MSyntax::kString);
  syntax.addFlag("p", "parent", MSyntax::kString);
  syntax.addFlag("bgc", "backgroundColor", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
  return syntax;
}

// ---- optionVar ----------------------------------------------------------------------------------------

std::map<std::string, Value>& vars() { return hostState().optionVars(); }

// Appends item to target as an array of item's array type. If target holds another type, it
// becomes an empty array of that type. A scalar it held is kept as the first element, converted to
// item's type, while an array or nothing is dropped. Example: target Int 3 and item Float 1.5 give
// FloatArray {3.0, 1.5}.
void appendTo(Value& target, const Value& item) {
  const Value::Type arrayType = Value::arrayType(item.type());
  if (target.type() != arrayType) {
    const Value first = target;
    target = Value::zeroOf(arrayType);
    if (!first.isNone() && !first.isArray()) appendTo(target, first.convertedTo(item.type()));
  }
  switch (arrayType) {
    case Value::Type::IntArray: target.intsRef().push_back(item.asInt()); break;
    case Value::Type::FloatArray: target.floatsRef().push_back(item.asFloat()); break;
    // Every other array type takes the item as text.
    default: target.stringsRef().push_back(item.asString()); break;
  }
}

MStatus optionVarCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  // The read-only flags -q, -ex and -l are checked in that order, and the first one set answers
  // alone. Any setter flags in the same call are then ignored.
  if (args.isFlagSet("q")) {
    const auto it = vars().find(args.flagArgumentString("q", 0).asChar());
    // A missing variable reads as 0 rather than failing.
    call.setResult(it == vars().end() ? Value(0) : it->second);
    return MS::kSuccess;
  }
  if (args.isFlagSet("ex")) {
    call.setResult(Value(vars().count(args.flagArgumentString("ex", 0).asChar()) ? 1 : 0));
    return MS::kSuccess;
  }
  if (args.isFlagSet("l")) {
    std::vector<std::string> names;
    for (const auto& entry : vars()) names.push_back(entry.first);
    call.setResult(Value(std::move(names)));
    return MS::kSuccess;
  }
  // Uses run in the order written. So -rm x -iv x 1 ends with x set, while -iv x 1 -rm x leaves no
  // x.
  for (const FlagUse& use : args.parsed().uses) {
    const std::string flag = use.desc().shortName;
    // Every flag that reaches here is declared with the variable name as its first argument.
    const std::string name = use.values.at(0).asString();
    if (flag == "rm") {
      vars().erase(name);
    } else if (flag == "ca") {
      vars()[name] = Value(std::vector<std::string>());
    } else {
      // Setter flags declare the value's type second, and that type picks how the text becomes a
      // value; a string setter keeps the text as written.
      const MSyntax::MArgType type = use.desc().argTypes.at(1);
      Value value(use.values.at(1).asString());
      if (type == MSyntax::kLong) {
        int v = 0;
        readInt(use.values.at(1), v);
        value = Value(v);
      } else if (type == MSyntax::kDouble) {
        double v = 0.0;
        readDouble(use.values.at(1), v);
        value = Value(v);
      }
      // Append flags extend the variable through appendTo, while plain setters replace it whatever
      // type it had. Example: -iv n 1 -iva n 2 turns Int 1 into IntArray {1}, then pushes 2,
      // giving {1, 2}.
      if (flag == "iva" || flag == "fva" || flag == "sva") {
        appendTo(vars()[name], value);
      } else {
        vars()[name] = value;
      }
    }
  }
  return MS::kSuccess;
}

MSyntax optionVarSyntax() {
  MSyntax syntax;
  const std::pair<const char*, const char*> setters[] = {{"iv", "intValue"},       {"fv", "floatValue"},
                                                         {"sv", "stringValue"},    {"iva", "intValueAppend"},
                                                         {"fva", "floatValueAppend"}, {"sva", "stringValueAppend"}};
  const MSyntax::MArgType types[] = {MSyntax::kLong, MSyntax::kDouble, MSyntax::kString};
  // The six setters pair with types by i % 3: iv and iva with long, fv and fva with double, sv and
  // sva with string.
  for (int i = 0; i < 6; ++i) {
    syntax.addFlag(setters[i].first, setters[i].second, MSyntax::kString, types[i % 3]);
    syntax.makeFlagMultiUse(setters[i].first);
  }
  // optionVar's -q names the variable: an ordinary flag here, not the query mode.
  syntax.addFlag("q", "query", MSyntax::kString);
  syntax.addFlag("ex", "exists", MSyntax::kString);
  syntax.addFlag("rm", "remove", MSyntax::kString);
  syntax.makeFlagMultiUse("rm");
  syntax.addFlag("ca", "clearArray", MSyntax::kString);
  // -l takes no argument; the names it lists come in map order, so they are sorted.
  syntax.addFlag("l", "list");
  return syntax;
}

}  // namespace

// The dialog log and the scripted answers live in the running host state, not in this file.
const std::vector<DialogRecord>& dialogLog() { return records(); }
void clearDialogLog() { records().clear(); }
// confirmDialog takes answers from the front, so they are used first in, first out, one per
// dialog.
void scriptDialogAnswer(const std::string& answer) { scriptedAnswers().push_back(answer); }

void installDialogCommands(CommandRegistry& registry) {
  registerHostCommand(registry, "confirmDialog", confirmDialogSyntax(), confirmDialogCommand);
  registerHostCommand(registry, "optionVar", optionVarSyntax(), optionVarCommand);
}

}  // namespace loom::cmd
