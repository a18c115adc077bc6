#pragma once
// Importing the scene and OBJ files named on the command line.

#include <string>

namespace loomhost {

// Imports through the MEL command `file -import` when the host has it. Until then OBJ files go straight
// through the mesh kernel's reader into a new transform and mesh shape named after the file, and scene
// files are refused. Reports what it made (or why not) through the message log.
bool importFile(const std::string& path);

}  // namespace loomhost
