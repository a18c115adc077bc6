// State shared by the desktop queries and the message pump.
#pragma once

#include <windows.h>

#include <optional>

namespace loom::platform::detail {

// The procedure of a live window (which may be null), or nullopt when the handle names no window.
std::optional<WNDPROC> windowProcedure(HWND window);

void clearMessagesAndHooks();

}  // namespace loom::platform::detail
