// A test's view of the tablet library as the plug-in has it: loaded by name, entry points looked up by
// name, a fresh virtual tablet and desktop, and one window to own contexts.
#pragma once

#include <gtest/gtest.h>
#include <wintab.h>

#include "loom/platform/desktop.h"
#include "loom/platform/modules.h"
#include "loom/platform/tablet.h"

class TabletFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::platform::resetDesktop();
    loom::platform::tablet::reset();
    library = LoadLibraryA("wintab32.dll");
    ASSERT_NE(library, nullptr);
    info = entry<WTINFOA>("WTInfoA");
    open = entry<WTOPENA>("WTOpenA");
    close = entry<WTCLOSE>("WTClose");
    get = entry<WTGETA>("WTGetA");
    set = entry<WTSETA>("WTSetA");
    overlap = entry<WTOVERLAP>("WTOverlap");
    packetsGet = entry<WTPACKETSGET>("WTPacketsGet");
    packet = entry<WTPACKET>("WTPacket");
    queuePacketsEx = entry<WTQUEUEPACKETSEX>("WTQueuePacketsEx");
    window = loom::platform::createWindow();
  }

  void TearDown() override {
    FreeLibrary(library);
    loom::platform::tablet::reset();
    loom::platform::resetDesktop();
  }

  template <typename F>
  F entry(const char* name) {
    auto address = reinterpret_cast<F>(GetProcAddress(library, name));
    EXPECT_NE(address, nullptr) << name;
    return address;
  }

  // A context set up the way the plug-in's tablet layer sets one up, from the device's system context.
  LOGCONTEXTA pluginContext(UINT device, WTPKT packetData, UINT extraOptions = 0) {
    LOGCONTEXTA c{};
    EXPECT_NE(info(WTI_DSCTXS + device, 0, &c), 0u);
    c.lcOptions = (c.lcOptions & ~static_cast<UINT>(CXO_MESSAGES)) | CXO_CSRMESSAGES | extraOptions;
    c.lcDevice = device;
    c.lcPktData = packetData;
    c.lcPktMode = 0;
    c.lcMoveMask = 0;
    c.lcBtnUpMask = c.lcBtnDnMask;
    c.lcOutExtX = c.lcInExtX;
    c.lcOutExtY = c.lcInExtY;
    c.lcOutExtZ = c.lcInExtZ;
    return c;
  }

  HMODULE library = nullptr;
  HWND window = nullptr;

 public:
  // The entry points, open to the helpers a test builds on them.
  WTINFOA info = nullptr;
  WTOPENA open = nullptr;
  WTCLOSE close = nullptr;
  WTGETA get = nullptr;
  WTSETA set = nullptr;
  WTOVERLAP overlap = nullptr;
  WTPACKETSGET packetsGet = nullptr;
  WTPACKET packet = nullptr;
  WTQUEUEPACKETSEX queuePacketsEx = nullptr;
};
