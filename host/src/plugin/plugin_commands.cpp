// The plug-in manager's host commands: loadPlugin, unloadPlugin, pluginInfo, and loomFault and
// loomRegistrations, which set the fault switch and read the registration log.

#include <algorithm>

#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "plugin/context_commands.h"
#include "plugin/fault_switch.h"
#include "plugin/plugin_manager.h"
#include "plugin/registration_log.h"

namespace loom::plugin {

namespace {

using mel::Value;

// Reads the first argument of a string flag as a std::string.
std::string flagText(const MArgDatabase& args, const char* flag) { return args.flagArgumentString(flag, 0).asChar(); }

// Loads each target in the order given and stops at the first failure; plug-ins loaded before it
// stay loaded. The result lists the names the manager reported, which can differ from the targets
// when a file is given.
MStatus loadPluginCommand(cmd::HostCall& call) {
  if (call.objects().empty()) return call.error("name a plug-in or a plug-in file");
  const bool quiet = call.args().isFlagSet("qt");
  std::vector<std::string> names;
  for (const std::string& target : call.objects()) {
    std::string name;
    // -quiet is passed on to the manager.
    if (!loadPlugin(target, &name, quiet)) return MS::kFailure;  // the manager said why
    names.push_back(name);
  }
  call.setResult(Value(names));
  return MS::kSuccess;
}

// Unloads targets in order and stops at the first failure; plug-ins unloaded before it stay
// unloaded.
MStatus unloadPluginCommand(cmd::HostCall& call) {
  if (call.objects().empty()) return call.error("name a plug-in");
  std::vector<std::string> names;
  for (const std::string& target : call.objects()) {
    PluginRecord* record = findPlugin(target);
    // The name is read before the unload, so the result gives the record's name when one is found
    // and otherwise the target as typed.
    const std::string name = record ? record->name : target;
    if (!unloadPlugin(target)) return MS::kFailure;
    names.push_back(name);
  }
  call.setResult(Value(names));
  return MS::kSuccess;
}

MSyntax pluginInfoSyntax() {
  // Takes at most one object, the plug-in being asked about.
  MSyntax syntax = cmd::objectSyntax(0, 1);
  syntax.addFlag("l", "loaded");
  syntax.addFlag("r", "registered");
  syntax.addFlag("c", "command");
  syntax.addFlag("t", "tool");
  syntax.addFlag("dn", "dependNode");
  syntax.addFlag("do", "drawOverride");
  syntax.addFlag("p", "path");
  syntax.addFlag("n", "name");
  syntax.addFlag("v", "version");
  syntax.addFlag("vd", "vendor");
  syntax.addFlag("av", "apiVersion");
  syntax.addFlag("ls", "listPlugins");
  syntax.addFlag("lsp", "listPluginsPath");
  syntax.addFlag("pp", "pluginPath");
  return syntax;
}

// Flags are tested in a fixed order and only the first one set is answered, so "-q -ls -v x" lists
// plug-ins and ignores -v.
MStatus pluginInfoCommand(cmd::HostCall& call) {
  const MArgDatabase& args = call.args();
  if (!call.isQuery()) return call.error("only the query mode (-q) is offered");
  // -listPlugins, -listPluginsPath and -pluginPath need no plug-in name.
  if (args.isFlagSet("ls")) {
    call.setResult(Value(loadedPlugins()));
    return MS::kSuccess;
  }
  if (args.isFlagSet("lsp")) {
    std::vector<std::string> paths;
    // Builds one path per loaded plug-in, in the order loadedPlugins gives.
    for (const std::string& name : loadedPlugins()) paths.push_back(findPlugin(name)->path);
    call.setResult(Value(paths));
    return MS::kSuccess;
  }
  if (args.isFlagSet("pp")) {
    call.setResult(Value(pluginPath()));
    return MS::kSuccess;
  }
  if (call.objects().empty()) return call.error("name a plug-in");
  const std::string target = call.objects().front();
  PluginRecord* record = findPlugin(target);
  // -loaded is false both for an unknown name and for a record that is not loaded.
  if (args.isFlagSet("l")) {
    call.setResult(Value(record != nullptr && record->loaded()));
    return MS::kSuccess;
  }
  // Registered: known to this session, loaded now or once (or held by a failed load).
  if (args.isFlagSet("r")) {
    const std::vector<std::string> known = knownPlugins();
    const std::string name = record ? record->name : target;
    // True when a record exists or the plug-in's name is among knownPlugins; without a record, the
    // target itself is looked up.
    call.setResult(Value(record != nullptr || std::find(known.begin(), known.end(), name) != known.end()));
    return MS::kSuccess;
  }
  // Every query after this point reads the record and fails without one.
  if (!record) return call.error("plug-in \"" + target + "\" is not loaded");
  if (args.isFlagSet("c")) {
    call.setResult(Value(record->commands));
  } else if (args.isFlagSet("t")) {
    std::vector<std::string> contexts;
    // Lists the context command names, the keys of contextCommands; the tool command names are not
    // included.
    for (const auto& item : record->contextCommands) contexts.push_back(item.first);
    call.setResult(Value(contexts));
  } else if (args.isFlagSet("dn")) {
    std::vector<std::string> nodes;
    for (const auto& item : record->nodes) nodes.push_back(item.first);
    call.setResult(Value(nodes));
  } else if (args.isFlagSet("do")) {
    std::vector<std::string> overrides;
    for (const auto& item : record->drawOverrides) overrides.push_back(item.first);
    call.setResult(Value(overrides));
  } else if (args.isFlagSet("p")) {
    call.setResult(Value(record->path));
  } else if (args.isFlagSet("n")) {
    call.setResult(Value(record->name));
  } else if (args.isFlagSet("v")) {
    call.setResult(Value(record->version));
  } else if (args.isFlagSet("vd")) {
    call.setResult(Value(record->vendor));
  } else if (args.isFlagSet("av")) {
    call.setResult(Value(record->apiVersion));
  } else {
    return call.error("say what to query (-loaded, -command, -dependNode, -path, -version...)");
  }
  return MS::kSuccess;
}

MSyntax loomFaultSyntax() {
  MSyntax syntax;
  syntax.enableQuery();
  syntax.addFlag("r", "register", MSyntax::kString);
  syntax.makeFlagMultiUse("r");
  syntax.addFlag("d", "deregister", MSyntax::kString);
  syntax.makeFlagMultiUse("d");
  syntax.addFlag("cl", "clear");
  return syntax;
}

// `loomFault -register name` fails any registration of the name, `-register registerNode:name` one call;
// `-deregister` likewise; `-clear` switches every fault off; `-q` lists them as call:name.
MStatus loomFaultCommand(cmd::HostCall& call) {
  // Query mode lists the faults and ignores every other flag.
  const MArgDatabase& args = call.args();
  if (call.isQuery()) {
    call.setResult(Value(registrationFaults()));
    return MS::kSuccess;
  }
  // Collects all uses of -register and then of -deregister into one comma list for
  // setRegistrationFaults, so a bad item sets none of them.
  std::string list;
  for (const char* flag : {"r", "d"}) {
    for (unsigned int i = 0; i < args.numberOfFlagUses(flag); ++i) {
      MArgList use;
      args.getFlagArgumentList(flag, i, use);
      const std::string item = use.asString(0).asChar();
      // A bare name gets its flag's direction: "loomFault -r myCmd -d registerNode:foo" builds
      // "register:myCmd,registerNode:foo". An item that has a colon is kept as typed, whichever
      // flag carried it.
      list += (list.empty() ? "" : ",") +
              (item.find(':') == std::string::npos ? std::string(flag[0] == 'r' ? "register:" : "deregister:") : "") +
              item;
    }
  }
  // Clearing comes before adding, so "-clear -r x" leaves only the fault on x.
  if (args.isFlagSet("cl")) clearRegistrationFaults();
  std::string why;
  if (!setRegistrationFaults(list, &why)) return call.error(why);
  // An empty list still parses without error, so a call with no flags is refused here.
  if (list.empty() && !args.isFlagSet("cl")) return call.error("give -register, -deregister or -clear");
  return MS::kSuccess;
}

MSyntax loomRegistrationsSyntax() {
  MSyntax syntax;
  syntax.addFlag("cl", "clear");
  syntax.addFlag("p", "plugin", MSyntax::kString);
  return syntax;
}

// The registration log as lines, oldest first; -plugin keeps one plug-in's; -clear empties it.
MStatus loomRegistrationsCommand(cmd::HostCall& call) {
  const MArgDatabase& args = call.args();
  // -clear empties the log and returns nothing, even if -plugin is also given.
  if (args.isFlagSet("cl")) {
    clearRegistrationLog();
    return MS::kSuccess;
  }
  // Without -plugin the filter is empty and every event is kept.
  const std::string plugin = args.isFlagSet("p") ? flagText(args, "p") : std::string();
  std::vector<std::string> lines;
  for (const RegistrationEvent& event : registrationLog()) {
    // Only an exact match on the event's plug-in name is kept, and lines stay oldest first.
    if (plugin.empty() || event.plugin == plugin) lines.push_back(describe(event));
  }
  call.setResult(Value(lines));
  return MS::kSuccess;
}

void installPluginCommands(cmd::CommandRegistry& registry) {
  // loadPlugin and unloadPlugin accept up to 1000 objects and have neither query nor edit mode.
  MSyntax load = cmd::objectSyntax(0, 1000);
  load.enableQuery(false);
  load.enableEdit(false);
  load.addFlag("qt", "quiet");
  cmd::registerHostCommand(registry, "loadPlugin", load, loadPluginCommand);
  MSyntax unload = cmd::objectSyntax(0, 1000);
  unload.enableQuery(false);
  unload.enableEdit(false);
  cmd::registerHostCommand(registry, "unloadPlugin", unload, unloadPluginCommand);
  cmd::registerHostCommand(registry, "pluginInfo", pluginInfoSyntax(), pluginInfoCommand);
  cmd::registerHostCommand(registry, "loomFault", loomFaultSyntax(), loomFaultCommand);
  cmd::registerHostCommand(registry, "loomRegistrations", loomRegistrationsSyntax(), loomRegistrationsCommand);
}

// Every host state, the first and each fresh one, gets these commands.
const bool installed = (cmd::registerCommandFamily(installPluginCommands), true);

}  // namespace

}  // namespace loom::plugin
