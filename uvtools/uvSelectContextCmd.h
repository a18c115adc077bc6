// The context command "uvSelectContext": makes UV select tool contexts. It has no flags.
#pragma once

#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

class uvSelectContextCmd : public MPxContextCommand {
 public:
  ~uvSelectContextCmd() override;
  MPxContext* makeObj() override;
  static void* creator();
};
