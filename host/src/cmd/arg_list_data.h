#pragma once
// What MArgList holds, and the typed readings of one argument that MArgList and the parser share.

#include <string>
#include <vector>

#include "mel/command_host.h"

namespace loom::cmd {

struct ArgListData {
  std::vector<mel::CommandArg> items;
};

// Builds the list the way a command sees it: arrays and vectors flattened to one item per number or string.
ArgListData flattenArgs(const std::vector<mel::CommandArg>& args);

// The text of the call's arguments as a MEL line would write them ("-v 1 \"a b\" name").
// Strings longer than `longest` are cut there and end in "...".
std::string argsToText(const std::vector<mel::CommandArg>& args, std::size_t longest = std::string::npos);

// Readings of one non-flag argument. Each returns false when the item does not read as that type.
bool readBool(const mel::CommandArg& arg, bool& value);
bool readInt(const mel::CommandArg& arg, int& value);
bool readDouble(const mel::CommandArg& arg, double& value);
// "-" followed by a letter or '_', as the interpreter tells flags from values.
bool looksLikeFlagText(const std::string& text);
// Booleans as they are written in MEL: 1/0, true/false, on/off, yes/no (any case), or any number.
bool parseBoolWord(const std::string& text, bool& value);

}  // namespace loom::cmd
