// The context command "quadDrawContext": makes quad draw contexts. It has no flags of its own.
#pragma once

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

class quadDrawContextCmd : public MPxContextCommand {
 public:
  ~quadDrawContextCmd() override;
  MPxContext* makeObj() override;
  static void* creator();
};
