#pragma once
// Reads a call's arguments against a command's schema: flags with their typed arguments, the query and
// edit modes, positional command arguments and objects. Every failure names the command and the flag.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/arg_list_data.h"
#include "cmd/syntax_schema.h"

namespace loom::cmd {

struct FlagUse {
  // The flag as its syntax declares it. Read in place rather than copied (a call would copy its names and
  // types for each flag given): the parse holds the syntax, and a syntax only ever gains flags, so the
  // flag keeps its position even when one is added later.
  const FlagSpec& desc() const { return (*declared)[position]; }

  const std::vector<FlagSpec>* declared = nullptr;
  std::size_t position = 0;
  std::vector<mel::CommandArg> values;  // checked against the flag's types; empty in query mode
};

struct ParsedArgs {
  // The syntax read against, held for as long as the parse: a command object, and with it its parse, can
  // outlive its call (kept for undo) and the registration of its command.
  std::shared_ptr<const SyntaxSchema> schema;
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
bool parseArgs(std::shared_ptr<const SyntaxSchema> schema, const ArgListData& args, ParsedArgs& out,
               std::string& error);

// Whether one argument reads as a value of `type`.
bool argMatches(const mel::CommandArg& arg, MSyntax::MArgType type);

}  // namespace loom::cmd
