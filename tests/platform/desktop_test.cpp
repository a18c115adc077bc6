/*
 * Exercises the emulated desktop through the Win32 calls it answers: the test sets a window
 * origin, cursor position and screen size, then checks what the API reports back. It also covers
 * failure paths for dead or null handles and pointers.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "loom/platform/desktop.h"

namespace {

class DesktopTest : public ::testing::Test {
 protected:
  // Desktop state is reset on both sides of every test, so windows, cursor and screen size from
  // one test cannot leak into the next.
  void SetUp() override { loom::platform::resetDesktop(); }
  void TearDown() override { loom::platform::resetDesktop(); }
};

TEST_F(DesktopTest, ScreenToClientSubtractsTheWindowOrigin) {
  HWND window = loom::platform::createWindow();
  ASSERT_TRUE(loom::platform::setWindowOrigin(window, 100, 50));
  loom::platform::setCursorPos(130, 45);

  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 130);
  EXPECT_EQ(p.y, 45);
  // Screen to client subtracts the origin (100, 50): 130-100 gives 30 and 45-50 gives -5.
  ASSERT_TRUE(ScreenToClient(window, &p));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, -5);  // above the window: callers check bounds themselves
  // Adding the origin back must restore the exact screen point, so the two conversions are
  // inverses.
  ASSERT_TRUE(ClientToScreen(window, &p));
  EXPECT_EQ(p.x, 130);
  EXPECT_EQ(p.y, 45);
}

TEST_F(DesktopTest, ABadWindowOrPointerIsRefusedAndLeavesThePointAlone) {
  HWND window = loom::platform::createWindow();
  ASSERT_TRUE(loom::platform::destroyWindow(window));
  POINT p{7, 8};
  EXPECT_FALSE(ScreenToClient(window, &p));
  // The failure must leave the point as it was, checked after the null-window call below.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(ScreenToClient(nullptr, &p));
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 8);
  EXPECT_FALSE(GetCursorPos(nullptr));
  // The window is live here, so only the null point can be the cause of the refusal.
  EXPECT_FALSE(ScreenToClient(loom::platform::createWindow(), nullptr));
  EXPECT_FALSE(loom::platform::setWindowOrigin(window, 1, 1));
  // Handles are not reused, so the destroyed one stays dead after new windows are made.
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(DesktopTest, SystemMetricsFollowTheScreenSize) {
  // After the reset the screen starts 1920 wide.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  loom::platform::setScreenSize(2560, 1440);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 2560);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1440);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1440);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  // An index the emulation does not know answers 0 rather than failing.
  EXPECT_EQ(GetSystemMetrics(12345), 0);
}

}  // namespace
