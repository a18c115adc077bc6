#pragma once
// What MSyntax holds: the schema of one command, read by the argument parser, by dispatch and by `help`.

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include <maya/MSyntax.h>

namespace loom::cmd {

struct FlagSpec {
  std::string shortName;  // without the dash
  std::string longName;
  std::vector<MSyntax::MArgType> argTypes;
  bool multiUse = false;
  bool queryWithFullArgs = false;
  bool queryArgsOptional = false;
};

constexpr unsigned int kUnlimitedObjects = UINT_MAX;

struct SyntaxSchema {
  std::string commandName;  // filled in by the registry; used in parse errors
  std::vector<FlagSpec> flags;
  std::vector<MSyntax::MArgType> commandArgs;
  MSyntax::MObjectFormat objectFormat = MSyntax::kNone;
  unsigned int minObjects = 0;
  unsigned int maxObjects = kUnlimitedObjects;
  bool selectionAsDefault = false;
  bool queryEnabled = false;
  bool editEnabled = false;

  // By short or long name, with or without the leading dash; null when there is none.
  const FlagSpec* findFlag(std::string_view name) const;
  FlagSpec* findFlag(std::string_view name);
};

// "-v/-value" style names, argument type names ("Int", "Float"...) and the whole synopsis, for help and
// for messages.
const char* argTypeName(MSyntax::MArgType type);
std::string describeSyntax(const std::string& commandName, const SyntaxSchema& schema);

// Drops one leading dash.
std::string_view stripDash(std::string_view name);

}  // namespace loom::cmd
