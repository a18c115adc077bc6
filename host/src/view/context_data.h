#pragma once
// What the host keeps inside each MPxContext and MPxContextCommand.

#include <map>
#include <string>

#include <maya/MArgParser.h>
#include <maya/MCursor.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypes.h>

namespace loom::view {

struct ContextData {
  std::string name;
  MString title;
  MString images[3];
  MString help;
  MCursor cursor;
  // The tool command the context's command was registered with.
  std::string toolName;
  MCreatorFunction toolCreator = nullptr;
  // Settings of the host's own contexts that their commands edit and query (tumbleCtx -localTumble).
  std::map<std::string, int> settings;
};

struct ContextAccess {
  static ContextData& data(MPxContext& context) { return *context.data_; }
  static const ContextData& data(const MPxContext& context) { return *context.data_; }
  static MSyntax& syntax(MPxContextCommand& command) { return command.syntax_; }
  static void setParser(MPxContextCommand& command, const MArgParser& parser) { command.parser_ = parser; }
};

}  // namespace loom::view
