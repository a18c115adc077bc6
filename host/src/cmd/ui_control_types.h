#pragma once
// The table of UI element types: for each command that makes an element, its flags and what they hold.
// The UI commands build their schema from it, so `help checkBox` prints what `checkBox` accepts.

#include <string>
#include <vector>

#include <maya/MSyntax.h>

#include "cmd/ui_registry.h"

namespace loom::cmd {

struct UiFlag {
  const char* shortName;
  const char* longName;
  std::vector<MSyntax::MArgType> args;
  bool multiUse = false;
  // A MEL callback run when the control is clicked or changed.
  bool callback = false;
};

struct UiControlType {
  const char* name;
  UiCategory category;
  std::vector<UiFlag> flags;  // its own flags; the common ones are added to every type
};

const std::vector<UiControlType>& uiControlTypes();
const UiControlType* findUiControlType(const std::string& name);
// Flags every element accepts (annotation, enable, visible, width, height, parent...).
const std::vector<UiFlag>& commonUiFlags();

}  // namespace loom::cmd
