/*
 * Checks the emulated message queue: posted messages pass through WH_GETMESSAGE hooks and then
 * reach the window procedure when loom::platform::pumpMessages runs. The hook and window
 * procedures append to the file-wide seen list, so each test can compare the exact order of calls.
 * The tests cover chain order, stopping and rewriting messages in the chain, unhooking, hooks
 * installed for another thread, messages posted during delivery, dead windows and the cursor point
 * stamped on each message.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "loom/platform/desktop.h"

namespace {

// What the hooks and the window procedure saw, in order.
std::vector<std::string> seen;
// Each hook procedure passes its own handle to CallNextHookEx, so the handles live in globals the
// procedures can read.
HHOOK firstHook = nullptr;
HHOOK secondHook = nullptr;
// When false, secondHookProc ends the chain instead of calling the next hook.
bool secondPassesOn = true;

const MSG& messageOf(LPARAM lParam) { return *reinterpret_cast<const MSG*>(lParam); }

LRESULT CALLBACK firstHookProc(int code, WPARAM wParam, LPARAM lParam) {
  seen.push_back("first:" + std::to_string(messageOf(lParam).message));
  return CallNextHookEx(firstHook, code, wParam, lParam);
}

LRESULT CALLBACK secondHookProc(int code, WPARAM wParam, LPARAM lParam) {
  seen.push_back("second:" + std::to_string(messageOf(lParam).message));
  EXPECT_EQ(code, HC_ACTION);
  // The pump hands hooks messages it has already removed, so wParam is PM_REMOVE.
  EXPECT_EQ(wParam, static_cast<WPARAM>(PM_REMOVE));
  // A message hook may rewrite the message before the window sees it.
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (message->message == WM_USER + 9) message->wParam = 99;
  return secondPassesOn ? CallNextHookEx(secondHook, code, wParam, lParam) : 0;
}

POINT seenAt{};
LRESULT CALLBACK pointRecordingHookProc(int code, WPARAM wParam, LPARAM lParam) {
  seenAt = messageOf(lParam).pt;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK windowProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  seen.push_back("window:" + std::to_string(message) + "/" + std::to_string(wParam));
  return 0;
}

LRESULT CALLBACK postingWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
  seen.push_back("posting:" + std::to_string(message));
  // Posting while a message is being delivered tests that the new message waits for the next pump.
  if (message == WM_USER) PostMessageA(window, WM_USER + 1, 0, 0);
  return 0;
}

class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::platform::resetDesktop();
    // The globals outlive each test, so they are reset here along with the desktop.
    seen.clear();
    firstHook = secondHook = nullptr;
    secondPassesOn = true;
  }
  void TearDown() override { loom::platform::resetDesktop(); }
};

TEST_F(MessageQueueTest, HooksRunMostRecentFirstThenTheWindowProcedure) {
  HWND window = loom::platform::createWindow(windowProc);
  firstHook = SetWindowsHookExA(WH_GETMESSAGE, firstHookProc, nullptr, GetCurrentThreadId());
  secondHook = SetWindowsHookExA(WH_GETMESSAGE, secondHookProc, nullptr, GetCurrentThreadId());
  ASSERT_NE(firstHook, nullptr);
  ASSERT_NE(secondHook, nullptr);
  EXPECT_EQ(loom::platform::liveHookCount(), 2u);

  ASSERT_TRUE(PostMessageA(window, WM_USER + 9, 1, 2));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 3, 0, 0));  // a thread message: hooks only
  EXPECT_EQ(loom::platform::pendingMessageCount(), 2u);
  EXPECT_EQ(loom::platform::pumpMessages(), 2u);

  // 1033 is WM_USER (1024) plus 9, and its wParam arrives at the window as 99 after the second
  // hook's rewrite; 1027 is a thread message, so it has no window entry.
  std::vector<std::string> expected{"second:1033", "first:1033", "window:1033/99", "second:1027", "first:1027"};
  EXPECT_EQ(seen, expected);
  // Each of the two messages makes two CallNextHookEx calls, second to first and first onward,
  // which gives 4.
  EXPECT_EQ(loom::platform::callNextHookCount(), 4u);
  EXPECT_EQ(loom::platform::pendingMessageCount(), 0u);
}

TEST_F(MessageQueueTest, AHookThatDoesNotPassOnStopsTheChainButNotTheWindow) {
  HWND window = loom::platform::createWindow(windowProc);
  // Hooks installed with thread id 0 still run for messages pumped on this thread.
  firstHook = SetWindowsHookExA(WH_GETMESSAGE, firstHookProc, nullptr, 0);
  secondHook = SetWindowsHookExA(WH_GETMESSAGE, secondHookProc, nullptr, 0);
  secondPassesOn = false;
  PostMessageA(window, WM_USER, 5, 0);
  loom::platform::pumpMessages();
  // The first hook never runs, yet the window still gets the message.
  EXPECT_EQ(seen, (std::vector<std::string>{"second:1024", "window:1024/5"}));
}

TEST_F(MessageQueueTest, UnhookedProceduresSeeNoMoreMessages) {
  HWND window = loom::platform::createWindow(windowProc);
  firstHook = SetWindowsHookExA(WH_GETMESSAGE, firstHookProc, nullptr, GetCurrentThreadId());
  secondHook = SetWindowsHookExA(WH_GETMESSAGE, secondHookProc, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(UnhookWindowsHookEx(secondHook));
  EXPECT_EQ(loom::platform::liveHookCount(), 1u);
  // A second unhook of the same handle fails with ERROR_INVALID_HOOK_HANDLE.
  EXPECT_FALSE(UnhookWindowsHookEx(secondHook));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));

  PostMessageA(window, WM_USER, 0, 0);
  loom::platform::pumpMessages();
  EXPECT_EQ(seen, (std::vector<std::string>{"first:1024", "window:1024/0"}));

  ASSERT_TRUE(UnhookWindowsHookEx(firstHook));
  EXPECT_EQ(loom::platform::liveHookCount(), 0u);
  seen.clear();
  PostMessageA(window, WM_USER, 0, 0);
  loom::platform::pumpMessages();
  EXPECT_EQ(seen, (std::vector<std::string>{"window:1024/0"}));
}

TEST_F(MessageQueueTest, AHookForAnotherThreadIsNotRunHere) {
  // The hook is installed for a thread id other than this thread's.
  firstHook = SetWindowsHookExA(WH_GETMESSAGE, firstHookProc, nullptr, GetCurrentThreadId() + 1);
  ASSERT_NE(firstHook, nullptr);
  PostMessageA(nullptr, WM_USER, 0, 0);
  loom::platform::pumpMessages();
  EXPECT_TRUE(seen.empty());
}

TEST_F(MessageQueueTest, BadHookRequestsAreRefused) {
  // Only WH_GETMESSAGE is accepted; WH_MOUSE is refused with ERROR_INVALID_HOOK_FILTER.
  EXPECT_EQ(SetWindowsHookExA(WH_MOUSE, firstHookProc, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_FILTER));
  EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FILTER_PROC));
  // Forces a request that is otherwise valid to fail, which must leave no live hook behind.
  loom::platform::setHookFailure(true);
  EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, firstHookProc, nullptr, 0), nullptr);
  EXPECT_EQ(loom::platform::liveHookCount(), 0u);
  EXPECT_FALSE(UnhookWindowsHookEx(nullptr));
}

TEST_F(MessageQueueTest, MessagesPostedWhileDeliveringWaitForTheNextPump) {
  HWND window = loom::platform::createWindow(postingWindowProc);
  PostMessageA(window, WM_USER, 0, 0);
  // Each pump delivers only what was queued when it began, so WM_USER+1, posted during delivery,
  // waits for the second pump.
  EXPECT_EQ(loom::platform::pumpMessages(), 1u);
  EXPECT_EQ(seen, (std::vector<std::string>{"posting:1024"}));
  EXPECT_EQ(loom::platform::pumpMessages(), 1u);
  EXPECT_EQ(seen, (std::vector<std::string>{"posting:1024", "posting:1025"}));
  EXPECT_EQ(loom::platform::pumpMessages(), 0u);
}

TEST_F(MessageQueueTest, PostingToADeadWindowFailsAndAQueuedOneIsDropped) {
  HWND window = loom::platform::createWindow(windowProc);
  ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
  loom::platform::destroyWindow(window);
  EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // The queued message is still taken and counted, but a dead window's procedure is not called.
  EXPECT_EQ(loom::platform::pumpMessages(), 1u);
  EXPECT_TRUE(seen.empty());
}

TEST_F(MessageQueueTest, AMessageCarriesTheCursorPositionOfItsPosting) {
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, pointRecordingHookProc, nullptr, 0);
  loom::platform::setCursorPos(10, 20);
  PostMessageA(nullptr, WM_USER, 0, 0);
  loom::platform::setCursorPos(30, 40);
  loom::platform::pumpMessages();
  // The point is the cursor at posting time, (10, 20), not its later position (30, 40).
  EXPECT_EQ(seenAt.x, 10);
  EXPECT_EQ(seenAt.y, 20);
  UnhookWindowsHookEx(hook);
}

TEST_F(MessageQueueTest, CallNextHookOutsideAChainAnswersZero) {
  // With no chain running, the call answers 0.
  EXPECT_EQ(CallNextHookEx(nullptr, HC_ACTION, 0, 0), 0);
}

}  // namespace
