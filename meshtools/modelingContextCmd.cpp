/*
 * Factories for the context command: each makeObj call makes a new modelingContext.
 */
#include "meshtools/modelingContextCmd.h"

#include "meshtools/modelingContext.h"

MPxContext* modelingContextCmd::makeObj() { return new modelingContext(); }

void* modelingContextCmd::creator() { return new modelingContextCmd(); }
