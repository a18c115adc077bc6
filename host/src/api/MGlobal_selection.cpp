#include "api/selection_state.h"

namespace loom::api {

void resetSelectionState() {}

}  // namespace loom::api
