/*
 * Creates the move/rotate/scale UV brush context for the host, and the command object that makes
 * it.
 */
#include "uvtools/moveRotateScaleUVBrushContextCmd.h"

#include "uvtools/moveRotateScaleUVBrushContext.h"

MPxContext* moveRotateScaleUVBrushContextCmd::makeObj() { return new moveRotateScaleUVBrushContext(); }

void* moveRotateScaleUVBrushContextCmd::creator() { return new moveRotateScaleUVBrushContextCmd(); }
