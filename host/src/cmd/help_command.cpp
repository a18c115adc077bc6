// help: prints a command's schema, the same one that dispatch checks calls against.

#include "cmd/builtin_commands.h"
#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "cmd/syntax_schema.h"
#include "core/messages.h"

namespace loom::cmd {

namespace {

// With no object, returns every registered name, sorted. With one object, it prints and returns
// that command's schema text, or a fixed synopsis for a command registered without a syntax.
MStatus helpCommand(HostCall& call) {
  const CommandRegistry& registry = hostState().registry();
  if (call.objects().empty()) {
    call.setResult(mel::Value(registry.names()));
    return MS::kSuccess;
  }
  const std::string& name = call.objects().front();
  const CommandEntry* entry = registry.find(name);
  if (entry == nullptr) return call.error("no command named '" + name + "'");
  const std::string text = entry->syntax ? describeSyntax(name, entry->syntax->schema())
                                         : "Synopsis: " + name + " (arguments are not checked)\n";
  postMessage(MessageKind::Info, text);
  call.setResult(mel::Value(text));
  return MS::kSuccess;
}

}  // namespace

void installHelpCommand(CommandRegistry& registry) {
  MSyntax syntax;
  // At most one object, the command to describe; no flags are declared.
  syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
  registerHostCommand(registry, "help", syntax, helpCommand);
}

}  // namespace loom::cmd
