/*
 * makeObj hands the host a new base brush context; creator, a new command.
 */
#include "meshtools/baseBrushContextCmd.h"

#include "meshtools/baseBrushContext.h"

MPxContext* baseBrushContextCmd::makeObj() { return new baseBrushContext(); }

void* baseBrushContextCmd::creator() { return new baseBrushContextCmd(); }
