#pragma once
// Tool contexts: the context commands registered by plug-ins (and the host's own contexts), the named
// context instances they make, the current context, and the delivery of mouse events to it.
//
// The plug-in manager registers a plug-in's context commands here (MFnPlugin::registerContextCommand):
//   loom::view::registerContextCommand(name, creator, toolName, toolCreator, toolSyntax);
//   loom::view::deregisterContextCommand(name, toolName);
// The context command becomes a MEL command; the tool command (when given) a MEL command too, whose
// creator the contexts made by that command use for newToolCommand().

#include <string>
#include <vector>

#include <maya/MEvent.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MPxContext;

namespace MHWRender {
class MUIDrawManager;
}

namespace loom::view {

// Fails, registering nothing, for an empty name or creator, or a name (or tool name) that is taken.
MStatus registerContextCommand(const std::string& name, MCreatorFunction creator, const std::string& toolName = "",
                               MCreatorFunction toolCreator = nullptr, MCreateSyntaxFunction toolSyntax = nullptr);
// Deletes the contexts the command made (the current one is switched away from first) and removes the
// commands. An empty `toolName` leaves the tool command alone. Fails for an unknown context command or a
// tool command that is not its.
MStatus deregisterContextCommand(const std::string& name, const std::string& toolName = "");
bool contextCommandExists(const std::string& name);

// Context instances by name ("selectSuperContext" and the host's other contexts always exist).
MPxContext* findContext(const std::string& name);
std::vector<std::string> contextNames();
// The name of the command that made a context ("selectContext" for the host's selection context...).
std::string contextClass(const std::string& name);
std::string currentContextName();
MPxContext* currentContext();
// Makes a context current: toolOffCleanup on the old one, then toolOnSetup on the new one. Fails for an
// unknown name.
MStatus setToolTo(const std::string& name);
// Deletes a context made by a context command; the current one gives way to the selection context.
MStatus deleteContext(const std::string& name);

// Mouse events, in view coordinates of the active view. Each sets the cursor to the event's position; a
// move only does that. The context gets the Viewport 2.0 form of the event with that renderer, else the
// legacy form.
enum class MouseAction { Press, Drag, Release, Hold, Move };
MStatus deliverMouse(MouseAction action, short x, short y, MEvent::MouseButtonType button, int modifiers);
// What the current context drew with the draw manager during the last event (Viewport 2.0), drawn by the
// next refresh of the active view.
const MHWRender::MUIDrawManager* lastEventDrawables();

// Forgets every context instance and context command, and the registrations: a test's fresh start.
void resetContexts();

}  // namespace loom::view
