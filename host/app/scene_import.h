#pragma once
// Opening and importing the files named on the command line, through the file command.

#include <string>

namespace loomhost {

// `file -force -open`: the session's scene becomes the file's.
bool openScene(const std::string& path);
// `file -import`: an OBJ file's objects, or a scene file's nodes, join the scene.
bool importFile(const std::string& path);

}  // namespace loomhost
