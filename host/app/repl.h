#pragma once

namespace loomhost {

// Reads MEL at a prompt with line editing and history (kept in ~/.loomhost_history) until end of input
// or `exit` (or until `quit` ends the program), running the idle work while it waits. What a line
// declares stays declared for the next. A statement may span lines: input is gathered until
// its braces and quotes are closed.
void readEvalPrint();

}  // namespace loomhost
