// Controls of the desktop that windows.h answers for: the windows that exist, where they sit on the screen,
// where the cursor is, the screen's size, and the message pump. The host's view layer drives the cursor and
// window origins; the host's idle loop calls pumpMessages(); tests use the rest.
#pragma once

#include <windows.h>

#include <cstddef>

namespace loom::platform {

// A window with an optional procedure that receives the messages posted to it. The host's main window
// (the one M3dView::applicationShell hands out) is created through this too.
HWND createWindow(WNDPROC procedure = nullptr);
bool destroyWindow(HWND window);

// Screen geometry, all in screen pixels: a window's client origin and size, the cursor, the screen size.
bool setWindowOrigin(HWND window, long x, long y);
bool setWindowSize(HWND window, long width, long height);
void setCursorPos(long x, long y);
void setScreenSize(int width, int height);

// Delivers the messages queued before the call, each in posting order: first through the WH_GETMESSAGE
// hooks installed for the calling thread, most recent first (a hook passes a message on by
// CallNextHookEx), then to its window's procedure. Messages posted meanwhile wait for the next pump.
// Returns the number of messages delivered.
std::size_t pumpMessages();
std::size_t pendingMessageCount();

// What tests look at: hooks installed and not removed, and how often a hook passed a message on.
std::size_t liveHookCount();
std::size_t callNextHookCount();

// Makes SetWindowsHookExA fail, as it does on a system that refuses the hook.
void setHookFailure(bool fail);

// Back to a desktop with no windows, hooks or messages, the cursor at 0,0 and a 1920x1080 screen.
void resetDesktop();

}  // namespace loom::platform
