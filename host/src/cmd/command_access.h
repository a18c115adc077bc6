#pragma once
// The host's access to MPxCommand's private parts.

#include <memory>
#include <string>

#include <maya/MPxCommand.h>

namespace loom::cmd {

struct CommandAccess {
  static void prepare(MPxCommand& command, std::shared_ptr<const MSyntax> syntax, const std::string& text) {
    command.registeredSyntax_ = std::move(syntax);
    command.commandString_ = MString(text.c_str());
  }
};

}  // namespace loom::cmd
