/*
 * Reports the build's API version, both as a number and inside the version text.
 */
#include "core/host_info.h"

// Two macro levels make LOOM_API_VERSION expand to its value before # quotes it.
#define LOOM_STR2(x) #x
#define LOOM_STR(x) LOOM_STR2(x)

namespace loom {

int hostApiVersion() { return LOOM_API_VERSION; }

const char* hostVersionText() { return "loomhost 0.1 (headless host, API " LOOM_STR(LOOM_API_VERSION) ")"; }

}  // namespace loom
