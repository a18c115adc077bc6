/*
 * The context command's factory methods: each makeObj call hands back a fresh quadDrawContext.
 */
#include "meshtools/quadDrawContextCmd.h"

#include "meshtools/quadDrawContext.h"

quadDrawContextCmd::~quadDrawContextCmd() = default;

MPxContext* quadDrawContextCmd::makeObj() { return new quadDrawContext(); }

void* quadDrawContextCmd::creator() { return new quadDrawContextCmd(); }
