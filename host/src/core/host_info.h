#pragma once

namespace loom {

// The host API version this host reports (201500 unless the build sets another).
int hostApiVersion();

// "loomhost <version> (API <api version>)", as the command line prints it.
const char* hostVersionText();

}  // namespace loom
