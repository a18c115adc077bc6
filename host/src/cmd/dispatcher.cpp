#include "cmd/dispatcher.h"

#include <exception>

#include "cmd/arg_parse.h"
#include "cmd/command_access.h"
#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "core/messages.h"

namespace loom::cmd {

namespace {

constexpr std::size_t kShownArgumentLength = 4096;

// Gives each call a result of its own, so that a command running another keeps its result.
class ResultScope {
 public:
  explicit ResultScope(std::vector<mel::Value>& results) : results_(results) { results_.emplace_back(); }
  ~ResultScope() { results_.pop_back(); }
  ResultScope(const ResultScope&) = delete;
  ResultScope& operator=(const ResultScope&) = delete;
  mel::Value take() { return std::move(results_.back()); }

 private:
  std::vector<mel::Value>& results_;
};

class ContextScope {
 public:
  ContextScope(std::vector<const mel::CallContext*>& contexts, const mel::CallContext& context,
               std::vector<const std::string*>& names, const std::string& name)
      : contexts_(contexts), names_(names) {
    contexts_.push_back(&context);
    names_.push_back(&name);
  }
  ~ContextScope() {
    contexts_.pop_back();
    names_.pop_back();
  }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  std::vector<const mel::CallContext*>& contexts_;
  std::vector<const std::string*>& names_;
};

void report(MessageKind kind, const std::string& message) {
  const mel::CallContext* context = hostState().dispatcher().currentContext();
  if (context != nullptr && context->quiet) return;
  const std::string where = context != nullptr && context->line > 0 ? context->location() : std::string();
  postMessage(kind, where + message);
}

// What a plug-in or the API displays while a command runs: errors and warnings are shown with the call's
// location and the command's name (unless the text starts with it), and are dropped inside catchQuiet.
bool decorateDisplay(MessageKind kind, const std::string& text, std::string& context) {
  if (kind != MessageKind::Error && kind != MessageKind::Warning) return true;
  const Dispatcher& dispatcher = hostState().dispatcher();
  const mel::CallContext* where = dispatcher.currentContext();
  if (where == nullptr) return true;
  if (where->quiet) return false;
  const std::string name = dispatcher.currentCommand();
  const bool named = text.compare(0, name.size(), name) == 0 &&
                     (text.size() == name.size() || text[name.size()] == ':' || text[name.size()] == ' ');
  context = where->location() + (named ? "" : name + ": ");
  return true;
}

const bool decoratorInstalled = (setDisplayDecorator(decorateDisplay), true);

}  // namespace

void reportError(const std::string& message) { report(MessageKind::Error, message); }
void reportWarning(const std::string& message) { report(MessageKind::Warning, message); }

bool Dispatcher::hasCommand(const std::string& name) const { return state_.registry().find(name) != nullptr; }

mel::CommandOutcome Dispatcher::invoke(const std::string& name, const std::vector<mel::CommandArg>& args,
                                       const mel::CallContext& context) {
  ContextScope contextScope(contexts_, context, names_, name);
  const CommandEntry* entry = state_.registry().find(name);
  if (entry == nullptr) {
    reportError("Cannot find procedure \"" + name + "\".");
    return mel::CommandOutcome::failure();
  }
  MArgList argList;
  argList.data() = flattenArgs(args);
  // Hold what the call needs to its end: a command may deregister itself (or its plug-in) while it is
  // made or while it runs. The factory is shared, not copied: a copy would cost allocations on every call.
  const std::shared_ptr<const MSyntax> syntax = entry->syntax;
  const std::shared_ptr<const CommandFactory> create = entry->create;
  const bool hostCommand = entry->hostCommand;
  std::unique_ptr<MPxCommand> command;
  ResultScope resultScope(state_.results());
  try {
    command.reset((*create)());
    if (!command) {
      reportError(name + ": the command could not be created");
      return mel::CommandOutcome::failure();
    }
    // A command with a schema is checked before it runs: a bad call never reaches doIt(). One that says
    // it has no syntax reads its arguments itself.
    if (syntax && command->hasSyntax()) {
      ParsedArgs parsed;
      std::string error;
      if (!parseArgs(syntax->sharedSchema(), argList.data(), parsed, error)) {
        reportError(error);
        return mel::CommandOutcome::failure();
      }
      // A host command reads its arguments against this same syntax: it takes this parse.
      if (hostCommand) handOverParse(*command, parsed);
    }
    // The command's text names it in undo messages and the log; a huge argument (a scene file's mesh)
    // is shortened there.
    CommandAccess::prepare(*command, syntax, args.empty() ? name : name + " " + argsToText(args, kShownArgumentLength));
    const std::size_t errorsBefore = errorsPosted();
    if (!command->doIt(argList)) {
      // Some commands fail without a word (a plug-in's, by design): the user still learns which command
      // stopped the script, and where.
      if (errorsPosted() == errorsBefore) reportError(name + ": the command failed");
      return mel::CommandOutcome::failure();
    }
    mel::Value result = resultScope.take();
    if (command->isUndoable() && state_.undoQueue().isRecording()) {
      state_.undoQueue().record(commandEntry(std::move(command)));
    }
    return mel::CommandOutcome::success(std::move(result));
  } catch (const std::exception& e) {
    reportError(name + ": " + e.what());
  } catch (...) {
    reportError(name + ": the command failed with an exception");
  }
  return mel::CommandOutcome::failure();
}

}  // namespace loom::cmd
