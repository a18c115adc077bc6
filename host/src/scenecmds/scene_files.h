#pragma once
// Scene files and OBJ files, as the file command reads and writes them.
//
// A scene file is MEL: currentUnit, then createNode (transforms first, then the other nodes, shapes with
// -p), addAttr for dynamic attributes, parent for the hierarchy, setAttr for every stored value (meshes as
// "-type mesh" data), connectAttr, and select. Nodes marked doNotWrite are left out, with their
// connections. Opening runs the file against an emptied scene; when any line fails, the nodes it made go
// and the scene that was open comes back.

#include <string>
#include <vector>

namespace loom::scenecmds {

// The whole scene as scene-file text. `problem`, when given, names the first value that could not be read
// back (a number that is not finite), or is left empty.
std::string sceneText(std::string* problem = nullptr);
// Writes the scene to `path`; false with `error` when the file cannot be written.
bool saveScene(const std::string& path, std::string& error);
// Replaces the scene with the file's; on failure (with `error`) the open scene stays as it was.
bool openScene(const std::string& path, std::string& error);

// The scene's file name ("" for a new, unnamed scene).
const std::string& sceneName();
void setSceneName(const std::string& path);

// OBJ import: a new mesh (transform and shape, named after the file, or `prefix` when given) holding the
// file's geometry, UVs and normals. Answers the new transform's name; false with `error` (naming the line
// of a malformed file) and nothing made otherwise.
struct ImportedMesh {
  std::string transform;
  std::string shape;
};
bool importObj(const std::string& path, const std::string& prefix, ImportedMesh& out, std::string& error);
// Removes what importObj made (undo) and makes it again (redo).
void unimport(const ImportedMesh& made);
// OBJ export of the named meshes (transforms or shapes) in world space, as one file.
bool exportObj(const std::string& path, const std::vector<std::string>& objects, std::string& error);

}  // namespace loom::scenecmds
