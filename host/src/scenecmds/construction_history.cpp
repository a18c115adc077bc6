/*
 * Keeps one process-wide switch, turned on again each time the commands are installed, that
 * constructionHistory sets with -toggle and answers as 1 or 0 under query; historyWanted lets a
 * command's own -ch flag override it.
 */
#include "scenecmds/construction_history.h"

#include "cmd/host_command.h"

namespace loom::scenecmds {
namespace {

bool gHistoryOn = true;

MStatus constructionHistory(cmd::HostCall& call) {
  if (call.isQuery()) {
    call.setResult(mel::Value(gHistoryOn ? 1 : 0));
    return MS::kSuccess;
  }
  // An edit without -toggle leaves the switch as it was and still succeeds.
  if (call.args().isFlagSet("tgl")) gHistoryOn = call.args().flagArgumentBool("tgl", 0);
  return MS::kSuccess;
}

}  // namespace

bool constructionHistoryOn() { return gHistoryOn; }

bool historyWanted(const MArgDatabase& args) {
  return args.isFlagSet("ch") ? args.flagArgumentBool("ch", 0) : gHistoryOn;
}

void installHistoryCommands(cmd::CommandRegistry& registry) {
  gHistoryOn = true;  // a fresh host state starts with history on, as the host does
  MSyntax syntax;
  syntax.addFlag("tgl", "toggle", MSyntax::kBoolean);
  syntax.enableQuery(true);
  cmd::registerHostCommand(registry, "constructionHistory", syntax, constructionHistory);
}

}  // namespace loom::scenecmds
