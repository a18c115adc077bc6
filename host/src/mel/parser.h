#pragma once

#include "mel/ast.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace loom::mel {

struct ParseError {
    std::string message;
    int line = 0;
};

// Parses a whole MEL text. Returns null and fills `error` when the text is not valid MEL: nothing of a
// text with a syntax error runs, as in the host.
std::shared_ptr<Script> parseScript(std::string_view text, const std::string& sourceName, ParseError& error);

// Text typed at the prompt, as the script editor runs it: its top level is the global scope. Variables
// declared there (without `global`) are global variables that the next text sees, set again each time
// their declaration runs; a first assignment declares one too; a name not declared in the text is any
// global variable `knownGlobal` finds (it answers the type). Procedures defined there are global.
using GlobalLookup = std::function<bool(const std::string& name, Value::Type& type)>;
std::shared_ptr<Script> parsePromptText(std::string_view text, const GlobalLookup& knownGlobal, ParseError& error);

}  // namespace loom::mel
