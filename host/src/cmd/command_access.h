#pragma once
// The host's access to the private parts of MPxCommand and MArgParser.

#include <memory>
#include <string>

#include <maya/MArgParser.h>
#include <maya/MPxCommand.h>

#include "cmd/arg_parse.h"

namespace loom::cmd {

struct CommandAccess {
  static void prepare(MPxCommand& command, std::shared_ptr<const MSyntax> syntax, const std::string& text) {
    command.registeredSyntax_ = std::move(syntax);
    command.commandString_ = MString(text.c_str());
  }
  // Gives a parser a parse made already against the same syntax and arguments.
  static void setParse(MArgParser& parser, ParsedArgs parsed) { *parser.parsed_ = std::move(parsed); }
};

}  // namespace loom::cmd
