/*
 * Makes tweak UV brush contexts and the command object that creates them.
 */
#include "uvtools/tweakUvBrushContextCmd.h"

#include "uvtools/tweakUvBrushContext.h"

MPxContext* tweakUvBrushContextCmd::makeObj() { return new tweakUvBrushContext(); }

void* tweakUvBrushContextCmd::creator() { return new tweakUvBrushContextCmd(); }
