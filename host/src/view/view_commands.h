#pragma once
// The view layer's host commands:
//   setToolTo ctx; currentCtx; contextInfo -title|-class|-exists|-image1..3 ctx;
//   loomMouse -press|-drag|-release|-hold|-move x y [-button left|middle|right] [-shift] [-control]
//     (mouse events to the current context in view coordinates of the active view; -move only sets the
//     cursor);
//   loomIdle [-seconds s] [-fire] (one turn of the idle loop; -fire fires every timer now);
//   loomView [-q] -size w h | -renderer vp2|legacy | -activate index | -origin x y | -camera name
//     (the active view; -activate picks it);
//   loomSnapshot -file out.png [-width w -height h] [-frame|-frameAll] (draws the active view and writes it
//     as an image of the format the extension names, framed for this picture when asked);
//   modelEditor [-q|-e] -displayAppearance smoothShaded|flatShaded|wireframe|points|boundingBox
//     -wireframeOnShaded bool [modelPanel4] (editor_commands.cpp);
//   viewFit [-allObjects] [-fitFactor f] [camera] (editor_commands.cpp);
//   uvSnapshot -name out.png [-xResolution w -yResolution h] [-overwrite] ... (uv_snapshot.cpp);
//   refresh [-force] [-currentView] (draws the views);
//   tumbleCtx [-q|-e] -localTumble n [tumbleContext] (the tumble tool's setting, kept and answered).
// `deleteUI -toolContext ctx` deletes a context made by a context command.

#include "cmd/command_registry.h"

namespace loom::view {

void installEditorCommands(cmd::CommandRegistry& registry);
void installUvSnapshotCommand(cmd::CommandRegistry& registry);

// Registers the family with the command layer once (every fresh host state then has the commands).
bool ensureViewCommands();

}  // namespace loom::view
