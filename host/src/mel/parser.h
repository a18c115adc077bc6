#pragma once

#include "mel/ast.h"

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

}  // namespace loom::mel
