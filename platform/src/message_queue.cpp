// The main thread's message queue and its WH_GETMESSAGE hook chain. Any thread may post; the thread that
// pumps delivers, running the hooks installed for it. No lock is held while a hook or a window procedure
// runs, so they may post, hook and unhook freely.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "desktop_state.h"
#include "loom/platform/desktop.h"

namespace loom::platform {
namespace {

struct Hook {
  std::uintptr_t id;
  HOOKPROC procedure;
  DWORD threadId;
};

struct MessageQueue {
  std::mutex mutex;
  std::deque<MSG> messages;
  std::vector<Hook> hooks;  // in installation order
  std::uintptr_t nextHook = 1;
  bool failHooks = false;
  std::atomic<std::size_t> callNextCount{0};
};

MessageQueue& queue() {
  // Never destroyed: libraries unloaded at process exit still call in from their destructors.
  static MessageQueue* instance = new MessageQueue;
  return *instance;
}

// One message's walk down the chain; frames nest when a hook pumps messages itself.
struct ChainFrame {
  std::vector<Hook> hooks;  // most recent first, as the chain runs
  std::size_t current = 0;
};
thread_local std::vector<ChainFrame*> chainStack;

bool hookIsLive(std::uintptr_t id) {
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return std::any_of(q.hooks.begin(), q.hooks.end(), [id](const Hook& h) { return h.id == id; });
}

// Calls the first hook at or after index that is still installed; past the end the chain answers 0.
LRESULT runChainFrom(ChainFrame& frame, std::size_t index, int code, WPARAM wParam, LPARAM lParam) {
  for (; index < frame.hooks.size(); ++index) {
    if (hookIsLive(frame.hooks[index].id)) {
      frame.current = index;
      return frame.hooks[index].procedure(code, wParam, lParam);
    }
  }
  return 0;
}

std::vector<Hook> chainForThread(DWORD threadId) {
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  std::vector<Hook> chain;
  for (auto it = q.hooks.rbegin(); it != q.hooks.rend(); ++it) {
    if (it->threadId == 0 || it->threadId == threadId) chain.push_back(*it);
  }
  return chain;
}

void deliver(MSG& message, DWORD threadId) {
  ChainFrame frame{chainForThread(threadId), 0};
  if (!frame.hooks.empty()) {
    // Popped on every way out, so that a hook that throws leaves no stale frame behind.
    struct Push {
      explicit Push(ChainFrame* f) { chainStack.push_back(f); }
      ~Push() { chainStack.pop_back(); }
    } push(&frame);
    runChainFrom(frame, 0, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&message));
  }
  if (!message.hwnd) return;
  std::optional<WNDPROC> procedure = detail::windowProcedure(message.hwnd);
  if (procedure && *procedure) (*procedure)(message.hwnd, message.message, message.wParam, message.lParam);
}

DWORD millisecondsSinceStart() {
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

namespace detail {

void clearMessagesAndHooks() {
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.messages.clear();
  q.hooks.clear();
  q.failHooks = false;
  q.callNextCount = 0;
}

}  // namespace detail

std::size_t pumpMessages() {
  std::deque<MSG> batch;
  {
    MessageQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    batch.swap(q.messages);
  }
  const DWORD threadId = GetCurrentThreadId();
  for (MSG& message : batch) deliver(message, threadId);
  return batch.size();
}

std::size_t pendingMessageCount() {
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.messages.size();
}

std::size_t liveHookCount() {
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.hooks.size();
}

std::size_t callNextHookCount() { return queue().callNextCount; }

void setHookFailure(bool fail) {
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.failHooks = fail;
}

}  // namespace loom::platform

using loom::platform::ChainFrame;
using loom::platform::chainStack;
using loom::platform::Hook;
using loom::platform::MessageQueue;
using loom::platform::queue;

extern "C" {

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE /*module*/, DWORD threadId) {
  if (idHook != WH_GETMESSAGE) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.failHooks) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Handles are never reused, so unhooking a stale handle cannot remove someone else's hook.
  Hook hook{q.nextHook++, proc, threadId};
  q.hooks.push_back(hook);
  return reinterpret_cast<HHOOK>(hook.id);
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  ++queue().callNextCount;
  if (chainStack.empty()) return 0;
  ChainFrame& frame = *chainStack.back();
  // The chain continues after the caller's own hook; a null or unknown handle continues after the hook
  // that is running.
  std::size_t position = frame.current;
  auto id = reinterpret_cast<std::uintptr_t>(hook);
  for (std::size_t i = 0; i < frame.hooks.size(); ++i) {
    if (frame.hooks[i].id == id) position = i;
  }
  return loom::platform::runChainFrom(frame, position + 1, code, wParam, lParam);
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  auto id = reinterpret_cast<std::uintptr_t>(hook);
  auto it = std::find_if(q.hooks.begin(), q.hooks.end(), [id](const Hook& h) { return h.id == id; });
  if (it == q.hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  q.hooks.erase(it);
  return TRUE;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window posts to the thread: the hooks see it, no procedure does.
  if (hwnd && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  MSG posted{hwnd, message, wParam, lParam, loom::platform::millisecondsSinceStart(), POINT{0, 0}};
  GetCursorPos(&posted.pt);
  MessageQueue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.messages.push_back(posted);
  return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND /*hwnd*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }

}  // extern "C"
