// The context command "moveRotateScaleUVBrushContext": makes move/rotate/scale UV brushes. No flags.
#pragma once

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

class moveRotateScaleUVBrushContextCmd : public MPxContextCommand {
 public:
  MPxContext* makeObj() override;
  static void* creator();
};
