#include "scenecmds/selection.h"

namespace loom::scenecmds {

// The selection state lives in the API layer; until it is there the selection is empty.
std::vector<std::string> activeSelectionNames() { return {}; }

void replaceActiveSelection(const std::vector<std::string>&) {}

}  // namespace loom::scenecmds
