// The context command "tweakUvBrushContext": makes tweak UV brushes. No flags.
#pragma once

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

class tweakUvBrushContextCmd : public MPxContextCommand {
 public:
  MPxContext* makeObj() override;
  static void* creator();
};
