// Windows, their screen placement, the cursor and the screen: the state behind GetCursorPos,
// ScreenToClient, GetSystemMetrics and friends, and the last-error value every call of this layer sets.
#include "loom/platform/desktop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "desktop_state.h"

namespace loom::platform {
namespace {

struct Window {
  WNDPROC procedure = nullptr;
  long originX = 0;
  long originY = 0;
  long width = 640;
  long height = 480;
};

struct Desktop {
  std::mutex mutex;
  std::map<std::uintptr_t, Window> windows;
  std::uintptr_t nextWindow = 1;
  long cursorX = 0;
  long cursorY = 0;
  int screenWidth = 1920;
  int screenHeight = 1080;
};

Desktop& desktop() {
  // Never destroyed: libraries unloaded at process exit still call in from their destructors.
  static Desktop* instance = new Desktop;
  return *instance;
}

thread_local DWORD lastError = ERROR_SUCCESS;

std::uintptr_t key(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

// Runs f on the window under the lock; false (with the last error set) when the handle names no window.
template <typename F>
bool withWindow(HWND window, F f) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  auto it = d.windows.find(key(window));
  if (it == d.windows.end()) {
    lastError = ERROR_INVALID_WINDOW_HANDLE;
    return false;
  }
  f(it->second, d);
  return true;
}

}  // namespace

namespace detail {

std::optional<WNDPROC> windowProcedure(HWND window) {
  std::optional<WNDPROC> procedure;
  withWindow(window, [&](Window& w, Desktop&) { procedure = w.procedure; });
  return procedure;
}

}  // namespace detail

HWND createWindow(WNDPROC procedure) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  // Handles are never reused, so a stale handle cannot reach a newer window.
  std::uintptr_t id = d.nextWindow++;
  d.windows[id].procedure = procedure;
  return reinterpret_cast<HWND>(id);
}

bool destroyWindow(HWND window) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.windows.erase(key(window)) == 1;
}

bool setWindowOrigin(HWND window, long x, long y) {
  return withWindow(window, [&](Window& w, Desktop&) {
    w.originX = x;
    w.originY = y;
  });
}

bool setWindowSize(HWND window, long width, long height) {
  return withWindow(window, [&](Window& w, Desktop&) {
    w.width = width;
    w.height = height;
  });
}

void setCursorPos(long x, long y) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.cursorX = x;
  d.cursorY = y;
}

void setScreenSize(int width, int height) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.screenWidth = width;
  d.screenHeight = height;
}

void resetDesktop() {
  detail::clearMessagesAndHooks();
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.windows.clear();
  d.cursorX = 0;
  d.cursorY = 0;
  d.screenWidth = 1920;
  d.screenHeight = 1080;
}

}  // namespace loom::platform

using loom::platform::Desktop;
using loom::platform::desktop;
using loom::platform::lastError;
using loom::platform::Window;
using loom::platform::withWindow;

extern "C" {

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD errorCode) { lastError = errorCode; }

DWORD WINAPI GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

BOOL WINAPI IsWindow(HWND hwnd) { return loom::platform::detail::windowProcedure(hwnd) ? TRUE : FALSE; }

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) {
    lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  point->x = static_cast<LONG>(d.cursorX);
  point->y = static_cast<LONG>(d.cursorY);
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  loom::platform::setCursorPos(x, y);
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) {
    lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  return withWindow(hwnd, [&](Window& w, Desktop&) {
    point->x = static_cast<LONG>(point->x - w.originX);
    point->y = static_cast<LONG>(point->y - w.originY);
  }) ? TRUE : FALSE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point) {
    lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  return withWindow(hwnd, [&](Window& w, Desktop&) {
    point->x = static_cast<LONG>(point->x + w.originX);
    point->y = static_cast<LONG>(point->y + w.originY);
  }) ? TRUE : FALSE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) {
    lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  return withWindow(hwnd, [&](Window& w, Desktop&) {
    *rect = RECT{0, 0, static_cast<LONG>(w.width), static_cast<LONG>(w.height)};
  }) ? TRUE : FALSE;
}

int WINAPI GetSystemMetrics(int index) {
  Desktop& d = desktop();
  std::lock_guard<std::mutex> lock(d.mutex);
  // One monitor: the virtual screen is the screen. Unknown indices answer 0, as the real call does.
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return d.screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return d.screenHeight;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

}  // extern "C"
