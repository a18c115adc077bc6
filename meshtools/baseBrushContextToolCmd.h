// The undo record of one brush stroke, shared by every brush: the stroked mesh's points at the press and
// at the release. The brush fills it at the release and finalizes it; the stroke is already on the mesh,
// so running it does nothing, and the host's undo queue undoes and redoes it from then on. It keeps the
// points as the modelling context's record does (in the mesh's own space, so that they come back exactly).
#pragma once

#include <maya/MArgList.h>
#include <maya/MStatus.h>

#include "meshtools/modelingContextToolCmd.h"

class baseBrushContextToolCmd : public modelingContextToolCmd {
 public:
  baseBrushContextToolCmd();
  ~baseBrushContextToolCmd() override;

  MStatus doIt(const MArgList& args) override;

  static void* creator();
};
