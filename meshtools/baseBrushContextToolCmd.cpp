/*
 * The constructor names the command and sets its base's kRestorePoints mode; doIt reports success
 * and does nothing, so running the command changes no data.
 */
#include "meshtools/baseBrushContextToolCmd.h"

baseBrushContextToolCmd::baseBrushContextToolCmd() {
  setCommandString("baseBrushContextToolCmd");
  setMode(kRestorePoints);
}

baseBrushContextToolCmd::~baseBrushContextToolCmd() = default;

void* baseBrushContextToolCmd::creator() { return new baseBrushContextToolCmd(); }

MStatus baseBrushContextToolCmd::doIt(const MArgList& /*args*/) { return MS::kSuccess; }
