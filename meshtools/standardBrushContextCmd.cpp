/*
 * Makes the command, and a fresh standardBrushContext for each context the host asks for.
 */
#include "meshtools/standardBrushContextCmd.h"

#include "meshtools/standardBrushContext.h"

MPxContext* standardBrushContextCmd::makeObj() { return new standardBrushContext(); }

void* standardBrushContextCmd::creator() { return new standardBrushContextCmd(); }
