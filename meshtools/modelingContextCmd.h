// The context command "modelingContext": makes modelling contexts. It has no flags of its own.
#pragma once

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

class modelingContextCmd : public MPxContextCommand {
 public:
  MPxContext* makeObj() override;
  static void* creator();
};
