#pragma once
// The result of the command that is running, as MPxCommand's result statics see it.

#include "mel/command_host.h"

namespace loom::cmd {

// The innermost running command's result; outside any command, a scratch value.
mel::Value& currentResult();

// Appends one value, turning a scalar (or nothing) into an array of the value's type first.
void appendResult(mel::Value& result, const mel::Value& item);

}  // namespace loom::cmd
