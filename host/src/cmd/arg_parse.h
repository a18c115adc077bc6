#pragma once
// Reads a call's arguments against a command's schema: flags with their typed arguments, the query and
// edit modes, positional command arguments and objects. Every failure names the command and the flag.

#include <string>
#include <string_view>
#include <vector>

#include "cmd/arg_list_data.h"
#include "cmd/syntax_schema.h"

namespace loom::cmd {

struct FlagUse {
  FlagSpec desc;  // a copy: the parse may outlive the syntax it was read against
  std::vector<mel::CommandArg> values;  // checked against the flag's types; empty in query mode
};

struct ParsedArgs {
  bool query = false;
  bool edit = false;
  std::vector<FlagUse> uses;  // in the order written
  std::vector<mel::CommandArg> commandArgs;
  std::vector<std::string> objects;
  bool selectionAsDefault = false;  // with no objects named, the command works on the active selection

  // `name` is a short or long flag name, with or without the dash.
  unsigned int useCount(std::string_view name) const;
  // The n-th use of a flag, or null.
  const FlagUse* use(std::string_view name, unsigned int n = 0) const;
};

// On failure `error` holds the message ("cmd: Invalid flag -foo") and `out` is unspecified.
bool parseArgs(const SyntaxSchema& schema, const ArgListData& args, ParsedArgs& out, std::string& error);

// Whether one argument reads as a value of `type`.
bool argMatches(const mel::CommandArg& arg, MSyntax::MArgType type);

}  // namespace loom::cmd
