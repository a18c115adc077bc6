// The PACKET record for the packet items a context asks for. Define PACKETDATA (a PK_* mask) before
// including this header; items left out of the mask are left out of the record, and the items present
// keep their fixed order, which is the layout the tablet library writes. Without PACKETDATA the record
// holds every item. One mask per translation unit.
#ifndef LOOM_PLATFORM_PKTDEF_H
#define LOOM_PLATFORM_PKTDEF_H

#include "wintab.h"

#ifndef PACKETDATA
#define PACKETDATA 0x3FFF
#endif
#ifndef PACKETMODE
#define PACKETMODE 0
#endif

typedef struct tagPACKET {
#if (PACKETDATA) & PK_CONTEXT
  HCTX pkContext;
#endif
#if (PACKETDATA) & PK_STATUS
  UINT pkStatus;
#endif
#if (PACKETDATA) & PK_TIME
  DWORD pkTime;
#endif
#if (PACKETDATA) & PK_CHANGED
  WTPKT pkChanged;
#endif
#if (PACKETDATA) & PK_SERIAL_NUMBER
  UINT pkSerialNumber;
#endif
#if (PACKETDATA) & PK_CURSOR
  UINT pkCursor;
#endif
#if (PACKETDATA) & PK_BUTTONS
  DWORD pkButtons;
#endif
#if (PACKETDATA) & PK_X
  LONG pkX;
#endif
#if (PACKETDATA) & PK_Y
  LONG pkY;
#endif
#if (PACKETDATA) & PK_Z
  LONG pkZ;
#endif
#if (PACKETDATA) & PK_NORMAL_PRESSURE
  UINT pkNormalPressure;
#endif
#if (PACKETDATA) & PK_TANGENT_PRESSURE
  UINT pkTangentPressure;
#endif
#if (PACKETDATA) & PK_ORIENTATION
  ORIENTATION pkOrientation;
#endif
#if (PACKETDATA) & PK_ROTATION
  ROTATION pkRotation;
#endif
} PACKET, *LPPACKET;

#endif  // LOOM_PLATFORM_PKTDEF_H
