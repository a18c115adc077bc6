/*
 * Keeps the host's registry of tool contexts: the context commands that plug-ins register, the
 * contexts those commands have made, and which context is current. All of it sits in one Contexts
 * state that is built on first use. Each run of a registered command builds a fresh command
 * object, parses flags with the syntax that object extends, then either makes a new named context
 * or edits or queries an existing one through the command object kept with it. Mouse input goes to
 * the current context through either the legacy handlers or the Viewport 2.0 ones. Deregistering a
 * command erases its contexts first, and erasing the current context falls back to
 * selectSuperContext.
 */
#include "view/contexts.h"

#include <map>
#include <memory>

#include <maya/MArgParser.h>
#include <maya/MFrameContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MPxSelectionContext.h>
#include <maya/MStringArray.h>
#include <maya/MUIDrawManager.h>

#include "cmd/command_registry.h"
#include "cmd/dispatcher.h"
#include "cmd/host_state.h"
#include "dg/callbacks.h"
#include "loom/platform/desktop.h"
#include "view/context_data.h"
#include "view/views.h"

namespace loom::view {

namespace {

// One registered context command: the creator of its command object, the optional tool command's
// name and creator, and a counter used for default names.
struct ContextCommandEntry {
  MCreatorFunction creator = nullptr;
  std::string toolName;
  MCreatorFunction toolCreator = nullptr;
  // The counter only grows: deleting a context never hands its number back.
  int made = 0;  // numbers the default names: "myCtx1", "myCtx2"...
};

// A made context, owned together with the command object that made it. className is the name of
// the registering command, or the class for host contexts; edit, query and deregistration use it
// to tie a context to its command.
struct ContextRecord {
  std::unique_ptr<MPxContext> context;
  std::unique_ptr<MPxContextCommand> command;  // null for the host's own contexts
  std::string className;
};

// The host's own contexts, always present.
const char* const kHostContexts[][2] = {
    {"selectSuperContext", "selectContext"}, {"moveSuperContext", "manipMove"},
    {"RotateSuperContext", "manipRotate"},   {"scaleSuperContext", "manipScale"},
    {"tumbleContext", "tumbleContext"},
};

// The single registry state. commands and contexts are keyed by name, current names the active
// context, and lastDrawables holds what the latest Viewport 2.0 event drew.
struct Contexts {
  std::map<std::string, ContextCommandEntry> commands;
  std::map<std::string, ContextRecord> contexts;
  std::string current;
  std::unique_ptr<MHWRender::MUIDrawManager> lastDrawables;
  bool ready = false;
};

// Builds the state on first use, and again after resetContexts clears ready, so the host contexts
// exist whenever the state is read. Each host context is a plain MPxSelectionContext with no
// command object, and selectSuperContext becomes current.
Contexts& state() {
  static Contexts s;
  if (!s.ready) {
    s.ready = true;
    for (const auto& host : kHostContexts) {
      ContextRecord record;
      record.context = std::make_unique<MPxSelectionContext>();
      record.className = host[1];
      ContextAccess::data(*record.context).name = host[0];
      s.contexts[host[0]] = std::move(record);
    }
    s.current = "selectSuperContext";
  }
  return s;
}

void reportError(const std::string& message) { cmd::reportError(message); }

// The MEL command of a context command: makes a context, or edits or queries one through the command
// object that made it.
class ContextCommandRunner : public MPxCommand {
 public:
  explicit ContextCommandRunner(std::string name) : name_(std::move(name)) {}
  bool hasSyntax() const override { return false; }
  bool isUndoable() const override { return false; }

  // Each call builds a new probe from the creator, so the syntax starts out empty every time. The
  // fixed flags are added before the plug-in's appendSyntax runs: one optional string object,
  // query, edit, -i1 to -i3 and -ex. The probe is kept only if a context is made.
  MStatus doIt(const MArgList& args) override {
    Contexts& s = state();
    auto entry = s.commands.find(name_);
    if (entry == s.commands.end()) return MS::kFailure;
    std::unique_ptr<MPxContextCommand> probe(static_cast<MPxContextCommand*>(entry->second.creator()));
    if (!probe) return error("the context command could not be made");
    MSyntax& syntax = ContextAccess::syntax(*probe);
    syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
    syntax.enableQuery(true);
    syntax.enableEdit(true);
    syntax.addFlag("i1", "image1", MSyntax::kString);
    syntax.addFlag("i2", "image2", MSyntax::kString);
    syntax.addFlag("i3", "image3", MSyntax::kString);
    syntax.addFlag("ex", "exists");
    if (!probe->appendSyntax()) return error("the context command's flags could not be added");
    MStatus status;
    MArgParser parser(syntax, args, &status);
    if (!status) return status;  // the parser has said why
    MStringArray objects;
    parser.getObjects(objects);
    const std::string given = objects.length() ? objects[0].asChar() : "";
    // -exists is answered before edit and query handling. It matches a context of any name, host
    // contexts included, whichever command made it.
    if (parser.isFlagSet("ex")) {
      setResult(!given.empty() && s.contexts.count(given) != 0);
      return MS::kSuccess;
    }
    // In edit or query mode the probe is destroyed when doIt returns; the command object stored
    // with the context does the work.
    if (parser.isQuery() || parser.isEdit()) return editOrQuery(parser, given);
    return make(parser, std::move(probe), given, entry->second);
  }

 private:
  MStatus error(const std::string& message) {
    reportError(name_ + ": " + message);
    return MS::kFailure;
  }

  MStatus editOrQuery(const MArgParser& parser, const std::string& given) {
    Contexts& s = state();
    auto found = s.contexts.find(given);
    if (given.empty()) return error("a context name is needed in query and edit mode.");
    // A context is found only if this same command made it. Host contexts have no command object,
    // so this method never edits or queries them.
    if (found == s.contexts.end() || !found->second.command || found->second.className != name_)
      return error("Object '" + given + "' not found.");
    MPxContextCommand& command = *found->second.command;
    // The stored command gets this call's parser, so its doEditFlags and doQueryFlags see the
    // current arguments.
    ContextAccess::setParser(command, parser);
    // In edit mode the images are applied before doEditFlags runs.
    if (parser.isEdit()) applyImages(parser, *found->second.context);
    if (parser.isQuery()) {
      // An image query answers with the first of -i1, -i2, -i3 that is set, and doQueryFlags is
      // not called.
      for (int i = 0; i < 3; ++i) {
        const std::string flag = "i" + std::to_string(i + 1);
        if (parser.isFlagSet(flag.c_str())) {
          setResult(found->second.context->image(static_cast<MPxContext::ImageIndex>(i)));
          return MS::kSuccess;
        }
      }
      return command.doQueryFlags();
    }
    return command.doEditFlags();
  }

  MStatus make(const MArgParser& parser, std::unique_ptr<MPxContextCommand> command, const std::string& given,
               ContextCommandEntry& entry) {
    Contexts& s = state();
    std::string name = given;
    // With no name given, the counter is bumped until name_ plus the number is unused. For
    // example, with made at 1 and "myCtx2" taken, the loop tries "myCtx2", then settles on
    // "myCtx3" and leaves made at 3.
    if (name.empty()) {
      do name = name_ + std::to_string(++entry.made);
      while (s.contexts.count(name));
    } else if (s.contexts.count(name)) {
      return error("Object's name '" + name + "' is not unique.");
    }
    // If makeObj fails, nothing is registered, but the counter stays advanced.
    std::unique_ptr<MPxContext> context(command->makeObj());
    if (!context) return error("the context could not be made");
    ContextData& data = ContextAccess::data(*context);
    data.name = name;
    data.toolName = entry.toolName;
    data.toolCreator = entry.toolCreator;
    ContextAccess::setParser(*command, parser);
    applyImages(parser, *context);
    // The context is stored even when doEditFlags fails. The failure is then returned without
    // setting the name as the result.
    const MStatus edited = command->doEditFlags();
    ContextRecord record;
    record.context = std::move(context);
    record.command = std::move(command);
    record.className = name_;
    s.contexts[name] = std::move(record);
    if (!edited) return edited;
    setResult(MString(name.c_str()));
    return MS::kSuccess;
  }

  // Copies each given -i1 to -i3 argument into image slots 0 to 2. A flag whose argument cannot be
  // read leaves its slot as it was.
  static void applyImages(const MArgParser& parser, MPxContext& context) {
    for (int i = 0; i < 3; ++i) {
      const std::string flag = "i" + std::to_string(i + 1);
      MString image;
      if (parser.isFlagSet(flag.c_str()) && parser.getFlagArgument(flag.c_str(), 0, image))
        ContextAccess::data(context).images[i] = image;
    }
  }

  std::string name_;
};

void eraseContext(Contexts& s, std::map<std::string, ContextRecord>::iterator it) {
  // Switching away first runs toolOffCleanup on the context while it still exists, and current
  // never names an erased context. setToolTo leaves the map unchanged, so it stays valid for the
  // erase.
  if (it->first == s.current) setToolTo("selectSuperContext");
  s.contexts.erase(it);
}

}  // namespace

MStatus registerContextCommand(const std::string& name, MCreatorFunction creator, const std::string& toolName,
                               MCreatorFunction toolCreator, MCreateSyntaxFunction toolSyntax) {
  Contexts& s = state();
  // Returns kInvalidParameter for an empty name, a missing creator, or a tool name given without a
  // creator. It does the same for a name that is already registered or already a command, and for
  // a tool name equal to the name or already a command.
  if (name.empty() || !creator || (!toolName.empty() && !toolCreator)) return MS::kInvalidParameter;
  // An entry whose MEL command went with an old host state is stale: its contexts go with it.
  if (s.commands.count(name) && !cmd::commandExists(name.c_str())) deregisterContextCommand(name);
  if (s.commands.count(name) || cmd::commandExists(name.c_str())) return MS::kInvalidParameter;
  if (!toolName.empty() && (toolName == name || cmd::commandExists(toolName.c_str()))) return MS::kInvalidParameter;
  MStatus status = cmd::hostState().registry().add(
      name, [name] { return new ContextCommandRunner(name); }, nullptr, false);
  if (!status) return status;
  if (!toolName.empty()) {
    status = cmd::registerCommand(toolName.c_str(), toolCreator, toolSyntax);
    // If the tool command cannot be registered, the context command just added is removed, so
    // neither stays half registered.
    if (!status) {
      cmd::hostState().registry().remove(name);
      return status;
    }
  }
  // The entry is stored last, only after every command it needs is in the registry.
  s.commands[name] = ContextCommandEntry{creator, toolName, toolCreator, 0};
  return MS::kSuccess;
}

MStatus deregisterContextCommand(const std::string& name, const std::string& toolName) {
  Contexts& s = state();
  auto entry = s.commands.find(name);
  if (entry == s.commands.end()) return MS::kNotFound;
  // A non-empty toolName must match the registered one, or nothing changes. With an empty
  // toolName, the tool command stays registered.
  if (!toolName.empty() && toolName != entry->second.toolName) return MS::kInvalidParameter;
  // The contexts go while the plug-in's code is still loaded.
  for (auto it = s.contexts.begin(); it != s.contexts.end();) {
    // next is taken before erasing, because erasing invalidates it.
    auto next = std::next(it);
    if (it->second.className == name) eraseContext(s, it);
    it = next;
  }
  // A fresh host state may have lost the commands already, which is fine.
  if (cmd::commandExists(name.c_str())) cmd::hostState().registry().remove(name);
  if (!toolName.empty() && cmd::commandExists(toolName.c_str())) cmd::deregisterCommand(toolName.c_str());
  s.commands.erase(entry);
  return MS::kSuccess;
}

bool contextCommandExists(const std::string& name) { return state().commands.count(name) != 0; }

// The pointer stays owned by the registry and is only good until that context is erased or the
// contexts are reset.
MPxContext* findContext(const std::string& name) {
  Contexts& s = state();
  auto it = s.contexts.find(name);
  return it == s.contexts.end() ? nullptr : it->second.context.get();
}

std::vector<std::string> contextNames() {
  std::vector<std::string> names;
  // The names come out sorted, in the map's order.
  for (const auto& [name, record] : state().contexts) names.push_back(name);
  return names;
}

std::string contextClass(const std::string& name) {
  Contexts& s = state();
  auto it = s.contexts.find(name);
  return it == s.contexts.end() ? std::string() : it->second.className;
}

std::string currentContextName() { return state().current; }
MPxContext* currentContext() { return findContext(state().current); }

// An unknown name fails with kNotFound and changes nothing, and choosing the current context does
// nothing and fires no events. Otherwise the old context's toolOffCleanup runs before current
// changes, and the old tool's drawables are dropped. The new context's toolOnSetup then gets an
// empty event before ToolChanged and PostToolChanged fire.
MStatus setToolTo(const std::string& name) {
  Contexts& s = state();
  MPxContext* next = findContext(name);
  if (!next) return MS::kNotFound;
  if (name == s.current) return MS::kSuccess;
  if (MPxContext* previous = findContext(s.current)) previous->toolOffCleanup();
  s.current = name;
  s.lastDrawables.reset();
  MEvent setup;
  next->toolOnSetup(setup);
  dg::fireEvent("ToolChanged");
  dg::fireEvent("PostToolChanged");
  return MS::kSuccess;
}

// Only contexts made by a command can be deleted; host contexts report kNotFound.
MStatus deleteContext(const std::string& name) {
  Contexts& s = state();
  auto it = s.contexts.find(name);
  if (it == s.contexts.end() || !it->second.command) return MS::kNotFound;
  eraseContext(s, it);
  return MS::kSuccess;
}

MStatus deliverMouse(MouseAction action, short x, short y, MEvent::MouseButtonType button, int modifiers) {
  ViewState& view = activeView();
  long sx = 0, sy = 0;
  viewToScreen(view, x, y, sx, sy);
  // The cursor follows every action, Move included; a Move does nothing else.
  platform::setCursorPos(sx, sy);
  if (action == MouseAction::Move) return MS::kSuccess;
  MPxContext* context = currentContext();
  if (!context) return MS::kFailure;
  MEvent event(x, y, button, modifiers);
  // The legacy path gets no draw manager and leaves lastDrawables as it was.
  if (view.legacyRenderer) {
    switch (action) {
      case MouseAction::Press: return context->doPress(event);
      case MouseAction::Drag: return context->doDrag(event);
      case MouseAction::Release: return context->doRelease(event);
      case MouseAction::Hold: return context->doHold(event);
      case MouseAction::Move: break;
    }
    return MS::kSuccess;
  }
  // A new draw manager per event means the recording holds only this event's drawing. The frame
  // gets an identity world matrix plus the active view's matrices, size and camera.
  auto drawManager = std::make_unique<MHWRender::MUIDrawManager>();
  MHWRender::MFrameContext frame;
  const Projection projection = projectionOf(view);
  frame.loomSet(MMatrix(), projection.viewMatrix(), projection.projectionMatrix(), view.width, view.height,
                view.camera);
  MStatus status;
  switch (action) {
    case MouseAction::Press: status = context->doPress(event, *drawManager, frame); break;
    case MouseAction::Drag: status = context->doDrag(event, *drawManager, frame); break;
    case MouseAction::Release: status = context->doRelease(event, *drawManager, frame); break;
    case MouseAction::Hold: status = context->doHold(event, *drawManager, frame); break;
    case MouseAction::Move: break;
  }
  // The recording replaces the previous one even when the handler failed.
  state().lastDrawables = std::move(drawManager);
  return status;
}

const MHWRender::MUIDrawManager* lastEventDrawables() { return state().lastDrawables.get(); }

// Drops everything, host contexts included, and rebuilds the host contexts through state(), so
// current returns to selectSuperContext. Plug-in entries are forgotten here without removing their
// commands from the command registry.
void resetContexts() {
  Contexts& s = state();
  s.lastDrawables.reset();
  s.contexts.clear();
  s.commands.clear();
  s.ready = false;
  state();
}

}  // namespace loom::view
