#pragma once
// Basic types and function-pointer typedefs shared by the host API headers.

#include <cstddef>
#include <cstdint>

class MStatus;
class MSyntax;

// Creates an instance of a plug-in class (command, node, context) for the host.
typedef void* (*MCreatorFunction)();
// Builds the syntax of a plug-in command.
typedef MSyntax (*MCreateSyntaxFunction)();
// Adds the attributes of a plug-in node type.
typedef MStatus (*MInitializeFunction)();

typedef std::intptr_t MIntPtr;
typedef std::uintptr_t MUintPtr;

// Identifies a registered callback; 0 is never a valid id.
typedef std::uint64_t MCallbackId;
