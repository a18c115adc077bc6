#include "uvtools/addUVNodeMessageCmd.h"

void* addUVNodeMessageCmd::creator() { return new addUVNodeMessageCmd(); }

MSyntax addUVNodeMessageCmd::newSyntax() { return MSyntax(); }
