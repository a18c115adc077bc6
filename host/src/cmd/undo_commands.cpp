// undo, redo, undoInfo and flushUndo.

#include "cmd/builtin_commands.h"
#include "cmd/dispatcher.h"
#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "core/messages.h"

namespace loom::cmd {

namespace {

// Every command here works on the single undo queue held by the host state.
UndoQueue& queue() { return hostState().undoQueue(); }

MStatus undoCommand(HostCall& call) {
  // Refused while a chunk is open, because the steps being gathered into it are not yet on the
  // queue.
  if (queue().chunkDepth() > 0) return call.error("cannot undo while an undo chunk is open");
  std::string name;
  const MStatus status = queue().undo(name);
  // An empty queue is reported as a warning but returns success, so a script that undoes too far
  // does not stop.
  if (status == MS::kNotFound) {
    call.warning("There are no more commands to undo.");
    return MS::kSuccess;
  }
  // The queue has already put the failed step back on the undo list, and `name` still names it.
  if (!status) return call.error("undoing " + name + " failed");
  postMessage(MessageKind::Info, "Undo: " + name);
  return MS::kSuccess;
}

MStatus redoCommand(HostCall& call) {
  if (queue().chunkDepth() > 0) return call.error("cannot redo while an undo chunk is open");
  std::string name;
  const MStatus status = queue().redo(name);
  if (status == MS::kNotFound) {
    call.warning("There are no more commands to redo.");
    return MS::kSuccess;
  }
  if (!status) return call.error("redoing " + name + " failed");
  postMessage(MessageKind::Info, "Redo: " + name);
  return MS::kSuccess;
}

MSyntax undoInfoSyntax() {
  MSyntax syntax;
  syntax.enableQuery();
  syntax.addFlag("st", "state", MSyntax::kBoolean);
  syntax.addFlag("swf", "stateWithoutFlush", MSyntax::kBoolean);
  syntax.addFlag("ock", "openChunk");
  syntax.addFlag("cck", "closeChunk");
  syntax.addFlag("cn", "chunkName", MSyntax::kString);
  syntax.addFlag("uqe", "undoQueueEmpty");
  syntax.addFlag("rqe", "redoQueueEmpty");
  syntax.addFlag("un", "undoName");
  syntax.addFlag("rn", "redoName");
  syntax.addFlag("pq", "printQueue");
  syntax.addFlag("in", "infinity", MSyntax::kBoolean);
  syntax.addFlag("l", "length", MSyntax::kLong);
  return syntax;
}

MStatus queryUndoInfo(HostCall& call) {
  const MArgDatabase& args = call.args();
  UndoQueue& q = queue();
  // A bare `undoInfo -q` answers the number of undoable steps.
  if (args.numberOfFlagsUsed() == 0) {
    call.setResult(static_cast<int>(q.undoCount()));
  } else if (args.isFlagSet("st") || args.isFlagSet("swf")) {
    call.setResult(q.enabled() ? 1 : 0);
  } else if (args.isFlagSet("uqe")) {
    call.setResult(q.undoCount() == 0 ? 1 : 0);
  } else if (args.isFlagSet("rqe")) {
    call.setResult(q.redoCount() == 0 ? 1 : 0);
  } else if (args.isFlagSet("un")) {
    call.setResult(q.undoName());
  } else if (args.isFlagSet("rn")) {
    call.setResult(q.redoName());
  } else if (args.isFlagSet("in")) {
    call.setResult(q.infinite() ? 1 : 0);
  } else if (args.isFlagSet("l")) {
    call.setResult(static_cast<int>(q.length()));
  } else if (args.isFlagSet("ock") || args.isFlagSet("cck")) {
    // Querying either chunk flag answers the nesting depth, e.g. 2 after two `-openChunk` calls
    // without a close.
    call.setResult(q.chunkDepth());
  } else {
    return call.error("that flag cannot be queried");
  }
  return MS::kSuccess;
}

void printQueue() {
  const std::vector<std::string> names = queue().stepNames();
  // Lists the undoable steps numbered from 1, oldest first; redo steps are not shown.
  postMessage(MessageKind::Info, "Undo queue (" + std::to_string(names.size()) + " steps), oldest first:");
  for (std::size_t i = 0; i < names.size(); ++i) {
    postMessage(MessageKind::Info, "  " + std::to_string(i + 1) + ": " + names[i]);
  }
}

MStatus undoInfoCommand(HostCall& call) {
  if (call.isQuery()) return queryUndoInfo(call);
  const MArgDatabase& args = call.args();
  UndoQueue& q = queue();
  // Everything is read before anything changes.
  const bool closing = args.isFlagSet("cck");
  // Opening and closing a chunk in one call is allowed: the open runs first, so depth goes 0→1→0
  // and the empty chunk adds no step.
  if (closing && q.chunkDepth() == 0 && !args.isFlagSet("ock")) return call.error("no undo chunk is open");
  bool on = false;
  // `-state false` also empties the queue, while `-stateWithoutFlush false` keeps the existing
  // steps.
  if (args.getFlagArgument("st", 0, on)) q.setEnabled(on, true);
  if (args.getFlagArgument("swf", 0, on)) q.setEnabled(on, false);
  if (args.getFlagArgument("in", 0, on)) q.setInfinite(on);
  int length = 0;
  if (args.getFlagArgument("l", 0, length)) {
    // Rejected before the cast to unsigned, where -1 would become a very large length.
    if (length < 0) return call.error("the length cannot be negative");
    q.setLength(static_cast<unsigned int>(length));
  }
  // A chunk opened with an empty name later takes the name of the first entry recorded in it.
  if (args.isFlagSet("ock")) q.openChunk(args.flagArgumentString("cn", 0).asChar());
  if (closing) q.closeChunk();
  if (args.isFlagSet("pq")) printQueue();
  return MS::kSuccess;
}

MStatus flushUndoCommand(HostCall&) {
  queue().flush();
  return MS::kSuccess;
}

}  // namespace

// Ownership is taken at once, so the command is deleted on every early return. The call is logged
// even when it is not recorded, and it is skipped while undo is off or a step is being undone or
// redone, so replaying a step never records it again.
MStatus queueFinalizedCommand(MPxCommand* command) {
  std::unique_ptr<MPxCommand> owned(command);
  if (!owned) return MS::kInvalidParameter;
  HostState& state = hostState();
  state.log().append({owned->commandString().asChar(), false, true, CommandLogEntry::Origin::ToolCommand});
  UndoQueue& q = state.undoQueue();
  if (!q.enabled() || q.isUndoing() || q.isRedoing()) return MS::kSuccess;
  q.record(commandEntry(std::move(owned)));
  return MS::kSuccess;
}

// The first three commands take no flags; only `undoInfo` has a syntax.
void installUndoCommands(CommandRegistry& registry) {
  registerHostCommand(registry, "undo", MSyntax(), undoCommand);
  registerHostCommand(registry, "redo", MSyntax(), redoCommand);
  registerHostCommand(registry, "flushUndo", MSyntax(), flushUndoCommand);
  registerHostCommand(registry, "undoInfo", undoInfoSyntax(), undoInfoCommand);
}

}  // namespace loom::cmd
