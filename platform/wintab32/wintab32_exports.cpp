// The tablet library's entry points, exported by name for GetProcAddress. They forward to the virtual
// tablet in loom_platform, which the host and the plug-in share.
#include <wintab.h>

#include "loom/platform/evdev_pen.h"
#include "tablet_service.h"

namespace service = loom::platform::tablet::service;

namespace {
// Loading the library starts the driver: a real pen, when the environment names one.
struct Driver {
  Driver() { loom::platform::tablet::startPenFromEnvironment(); }
} driver;
}  // namespace

extern "C" {

UINT WINAPI WTInfoA(UINT category, UINT index, LPVOID output) { return service::info(category, index, output); }
HCTX WINAPI WTOpenA(HWND window, LPLOGCONTEXTA context, BOOL enable) { return service::open(window, context, enable); }
BOOL WINAPI WTClose(HCTX context) { return service::close(context); }
BOOL WINAPI WTGetA(HCTX context, LPLOGCONTEXTA record) { return service::get(context, record); }
BOOL WINAPI WTSetA(HCTX context, LPLOGCONTEXTA record) { return service::set(context, record); }
BOOL WINAPI WTEnable(HCTX context, BOOL enable) { return service::enable(context, enable); }
BOOL WINAPI WTOverlap(HCTX context, BOOL toTop) { return service::overlap(context, toTop); }
int WINAPI WTPacketsGet(HCTX context, int maxPackets, LPVOID packets) {
  return service::packetsGet(context, maxPackets, packets);
}
BOOL WINAPI WTPacket(HCTX context, UINT serial, LPVOID packet) { return service::packet(context, serial, packet); }
BOOL WINAPI WTQueuePacketsEx(HCTX context, UINT* oldest, UINT* newest) {
  return service::queuePacketsEx(context, oldest, newest);
}
int WINAPI WTQueueSizeGet(HCTX context) { return service::queueSizeGet(context); }
BOOL WINAPI WTQueueSizeSet(HCTX context, int size) { return service::queueSizeSet(context, size); }

}  // extern "C"
