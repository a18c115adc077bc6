// The context command "standardSculptBrushContext": makes sculpt brushes. It has no flags of its own.
#pragma once

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

class standardBrushContextCmd : public MPxContextCommand {
 public:
  MPxContext* makeObj() override;
  static void* creator();
};
