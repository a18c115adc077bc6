// The context command "baseBrushContext": makes base brushes. It has no flags of its own.
#pragma once

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

class baseBrushContextCmd : public MPxContextCommand {
 public:
  MPxContext* makeObj() override;
  static void* creator();
};
