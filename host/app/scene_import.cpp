/*
 * Builds file command lines around a MEL-quoted path and runs them without echo or undo.
 */
#include "scene_import.h"

#include <maya/MGlobal.h>

namespace loomhost {

namespace {

// Escapes double quotes and backslashes, so every path stays one MEL string.
std::string melQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

bool openScene(const std::string& path) {
  return bool(MGlobal::executeCommand(("file -force -open " + melQuoted(path)).c_str(), false, false));
}

bool importFile(const std::string& path) {
  return bool(MGlobal::executeCommand(("file -import " + melQuoted(path)).c_str(), false, false));
}

}  // namespace loomhost
