/*
 * Turns a host command function into an MPxCommand. registerHostCommand stores the name and
 * function once in a shared Registered, and its factory makes a new HostCommand around that for
 * each call. Dispatch may hand the object its parse through handOverParse before doIt; otherwise
 * doIt parses the raw arguments against the registered syntax. doIt runs the function through a
 * HostCall and keeps the undo and redo it set, which decide whether the object is undoable.
 */
#include "cmd/host_command.h"

#include "cmd/arg_parse.h"
#include "cmd/command_access.h"
#include "cmd/command_result.h"
#include "cmd/dispatcher.h"
#include "cmd/host_state.h"
#include "cmd/syntax_schema.h"

namespace loom::cmd {

namespace {

// What every object of one host command shares: made once at registration, not copied per call.
struct Registered {
  std::string name;
  HostCommandFunction function;
};

class HostCommand final : public MPxCommand {
 public:
  explicit HostCommand(std::shared_ptr<const Registered> registered) : registered_(std::move(registered)) {}

  void takeParse(ParsedArgs& parsed) {
    handed_ = std::move(parsed);
    hasHanded_ = true;
  }

  MStatus doIt(const MArgList& args) override {
    MStatus status;
    MArgDatabase database;
    if (hasHanded_) {
      CommandAccess::setParse(database, std::move(handed_));
      // Cleared so that a later doIt parses afresh instead of reusing a moved-from parse.
      hasHanded_ = false;
    } else {
      database = MArgDatabase(syntax(), args, &status);
      if (!status) return status;
    }
    HostCall call(registered_->name, database, args);
    status = registered_->function(call);
    if (!status) return status;
    // Taken only on success, so a failed call leaves the object not undoable.
    undo_ = call.takeUndo();
    redo_ = call.takeRedo();
    return status;
  }

  MStatus undoIt() override {
    if (undo_) undo_();
    return MS::kSuccess;
  }

  MStatus redoIt() override {
    if (redo_) redo_();
    return MS::kSuccess;
  }

  // True only when the function called setUndo; the dispatcher queues the object for undo only
  // when this holds.
  bool isUndoable() const override { return static_cast<bool>(undo_); }

 private:
  std::shared_ptr<const Registered> registered_;
  std::function<void()> undo_;
  std::function<void()> redo_;
  ParsedArgs handed_;
  bool hasHanded_ = false;
};

}  // namespace

bool handOverParse(MPxCommand& command, ParsedArgs& parsed) {
  auto* host = dynamic_cast<HostCommand*>(&command);
  // Only this file's HostCommand takes the parse. For any other command, parsed is left untouched.
  if (host) host->takeParse(parsed);
  return host != nullptr;
}

const std::vector<std::string>& HostCall::objects() const { return args_.parsed().objects; }

void HostCall::setResult(mel::Value value) { currentResult() = std::move(value); }

MStatus HostCall::error(const std::string& message) const {
  reportError(name_ + ": " + message);
  return MS::kFailure;
}

void HostCall::warning(const std::string& message) const { reportWarning(name_ + ": " + message); }

void HostCall::setUndo(std::function<void()> undo, std::function<void()> redo) {
  undo_ = std::move(undo);
  redo_ = std::move(redo);
}

MStatus registerHostCommand(CommandRegistry& registry, const std::string& name, const MSyntax& syntax,
                            HostCommandFunction function) {
  if (!function) return MS::kInvalidParameter;
  auto shared = std::make_shared<const Registered>(Registered{name, std::move(function)});
  CommandFactory create = [shared]() -> MPxCommand* { return new HostCommand(shared); };
  // The registry gets its own copy of the syntax, whose command name add then sets.
  return registry.add(name, std::move(create), std::make_shared<MSyntax>(syntax), true);
}

MStatus registerHostCommand(const std::string& name, const MSyntax& syntax, HostCommandFunction function) {
  return registerHostCommand(hostState().registry(), name, syntax, std::move(function));
}

MSyntax objectSyntax(unsigned int minObjects, unsigned int maxObjects) {
  MSyntax syntax;
  syntax.setObjectType(MSyntax::kStringObjects, minObjects, maxObjects);
  syntax.enableQuery();
  syntax.enableEdit();
  return syntax;
}

}  // namespace loom::cmd
