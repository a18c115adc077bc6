#pragma once

namespace loomhost {

// Reads MEL at a prompt with line editing and history (kept in ~/.loomhost_history) until end of input
// or `quit`, running the idle work while it waits. A statement may span lines: input is gathered until
// its braces and quotes are closed.
void readEvalPrint();

}  // namespace loomhost
