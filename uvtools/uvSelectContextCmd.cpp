/*
 * Context command whose makeObj returns a new UV select tool context for each tool.
 */
#include "uvtools/uvSelectContextCmd.h"

#include "uvtools/uvSelectContext.h"

uvSelectContextCmd::~uvSelectContextCmd() = default;

MPxContext* uvSelectContextCmd::makeObj() { return new uvSelectContext(); }

void* uvSelectContextCmd::creator() { return new uvSelectContextCmd(); }
