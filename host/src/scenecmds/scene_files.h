#pragma once
// Scene files and OBJ files, as the file command reads and writes them.
//
// A scene file is MEL: currentUnit, then createNode (transforms first, then the other nodes, shapes with
// -p), addAttr for dynamic attributes, parent for the hierarchy, setAttr for every stored value (meshes as
// "-type mesh" data), connectAttr, and select. Nodes marked doNotWrite are left out, with their
// connections. Opening runs the file against an emptied scene; when any line fails, the nodes it made go
// and the scene that was open comes back.

#include <set>
#include <string>
#include <vector>

#include "dg/node.h"

namespace loom::scenecmds {

// The whole scene as scene-file text. `problem`, when given, names the first value that could not be read
// back (a number that is not finite), or is left empty.
std::string sceneText(std::string* problem = nullptr);
// Writes the scene to `path`; false with `error` when the file cannot be written.
bool saveScene(const std::string& path, std::string& error);
// Replaces the scene with the file's; on failure (with `error`) the open scene stays as it was.
bool openScene(const std::string& path, std::string& error);

// Puts the nodes of a scene file into the scene: the file's own default nodes (cameras, the shading group)
// give way to the scene's, and a node whose name is taken gets the prefix (the file's base name when it
// is empty) and "_" in front. The scene's unit and selection stay. `made` gets the nodes it made; on
// failure (with `error`) the scene stays as it was.
bool importScene(const std::string& path, const std::string& prefix, std::vector<dg::NodePtr>& made,
                 std::string& error);

// Whether the scene changed since it was last saved, opened or made new (file -q -modified).
bool sceneModified();
void markSceneSaved();
// The names of the nodes a new scene starts with.
const std::set<std::string>& defaultNodeNames();

// The scene's file name ("" for a new, unnamed scene).
const std::string& sceneName();
void setSceneName(const std::string& path);

// OBJ import: a new mesh (transform and shape) per object or group of the file, named after it (after the
// file when it holds only one), with `prefix` and "_" in front when given, holding its geometry, UVs and
// normals. Answers the new transforms' names; false with `error` (naming the line of a malformed file) and
// nothing made otherwise.
struct ImportedMesh {
  std::vector<std::string> transforms;
};
bool importObj(const std::string& path, const std::string& prefix, ImportedMesh& out, std::string& error);
// Removes what importObj made (undo) and makes it again (redo).
void unimport(const ImportedMesh& made);
// OBJ export of the named meshes (transforms or shapes) in world space, as one file with an object per mesh
// named after its transform.
bool exportObj(const std::string& path, const std::vector<std::string>& objects, std::string& error);

}  // namespace loom::scenecmds
