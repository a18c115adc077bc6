#pragma once
// The view layer's host commands:
//   setToolTo ctx; currentCtx; contextInfo -title|-class|-exists|-image1..3 ctx;
//   loomMouse -press|-drag|-release|-hold|-move x y [-button left|middle|right] [-shift] [-control]
//     (mouse events to the current context in view coordinates of the active view; -move only sets the
//     cursor);
//   loomIdle [-seconds s] [-fire] (one turn of the idle loop; -fire fires every timer now);
//   loomView [-q] -size w h | -renderer vp2|legacy | -activate index | -origin x y | -camera name
//     (the active view; -activate picks it);
//   loomSnapshot -file out.png [-width w -height h] (draws the active view and writes it as a PNG);
//   refresh [-force] [-currentView] (draws the views);
//   tumbleCtx [-q|-e] -localTumble n [tumbleContext] (the tumble tool's setting, kept and answered).
// `deleteUI -toolContext ctx` deletes a context made by a context command.

namespace loom::view {

// Registers the family with the command layer once (every fresh host state then has the commands).
bool ensureViewCommands();

}  // namespace loom::view
