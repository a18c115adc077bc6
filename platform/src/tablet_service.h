// The tablet calls as the tablet library exports them; the library's entry points forward here, so that
// the virtual tablet's state lives once, in this library, beside the message queue it posts to.
#pragma once

#include <wintab.h>

namespace loom::platform::tablet::service {

UINT info(UINT category, UINT index, LPVOID output);
HCTX open(HWND window, LPLOGCONTEXTA record, BOOL enable);
BOOL close(HCTX context);
BOOL get(HCTX context, LPLOGCONTEXTA record);
BOOL set(HCTX context, LPLOGCONTEXTA record);
BOOL enable(HCTX context, BOOL enable);
BOOL overlap(HCTX context, BOOL toTop);
int packetsGet(HCTX context, int maxPackets, LPVOID packets);
BOOL packet(HCTX context, UINT serial, LPVOID packet);
BOOL queuePacketsEx(HCTX context, UINT* oldest, UINT* newest);
int queueSizeGet(HCTX context);
BOOL queueSizeSet(HCTX context, int size);

}  // namespace loom::platform::tablet::service
