#pragma once
// The scene command family. Every fresh host state gets these commands: the family registers itself with
// the command layer when this library is linked, and ensureSceneCommands() (which a program or test linking
// the static library calls, so that the registration is linked in) makes sure of it.

#include <string>
#include <vector>

#include <initializer_list>
#include <utility>

#include <maya/MSyntax.h>

#include "cmd/command_registry.h"

namespace loom::scenecmds {

// Registers the family with the command layer once; later calls do nothing. Returns true.
bool ensureSceneCommands();

// Installs every command of the family into `registry`.
void installSceneCommands(cmd::CommandRegistry& registry);

// One installer per command file.
void installNodeCommands(cmd::CommandRegistry& registry);       // createNode, delete, rename, parent...
void installListCommands(cmd::CommandRegistry& registry);       // listRelatives, listConnections, listHistory
void installAttributeCommands(cmd::CommandRegistry& registry);  // setAttr, getAttr, addAttr...
void installTransformCommands(cmd::CommandRegistry& registry);  // xform, move, rotate, scale
void installSetCommands(cmd::CommandRegistry& registry);        // sets
void installSelectCommands(cmd::CommandRegistry& registry);     // select, ls, hilite, selectType...
void installDisplayCommands(cmd::CommandRegistry& registry);    // polyOptions, tumbleCtx, isolateSelect, refresh
void installUnitCommands(cmd::CommandRegistry& registry);       // currentUnit, about
void installPrimitiveCommands(cmd::CommandRegistry& registry);  // polyCube, polyPlane...
void installFileCommands(cmd::CommandRegistry& registry);       // file, quit
void installMeshQueryCommands(cmd::CommandRegistry& registry);  // polyEvaluate, pointPosition, polyInfo
// installHistoryCommands (constructionHistory): construction_history.h

// A syntax of string objects and flags without arguments, given as short and long names.
MSyntax objectsWith(std::initializer_list<std::pair<const char*, const char*>> flags);

// A new scene: empties the scene and the undo queue, then makes the default nodes (the shading group and
// whatever the steps added with addNewSceneStep make, e.g. the cameras).
void newScene();
// A step run after every new scene has been emptied, in the order added. Layers that own default nodes
// (cameras, panels) add theirs here.
using NewSceneStep = void (*)();
void addNewSceneStep(NewSceneStep step);

// Forgets the stored display settings (polyOptions, isolation, panel cameras): part of a new scene.
void resetDisplayState();

}  // namespace loom::scenecmds
