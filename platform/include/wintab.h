// The tablet interface of "wintab32.dll" as the plug-in uses it: the information categories, the context
// record, the axis record, the packet items and messages, and the entry points that the plug-in looks up by
// name after LoadLibraryA. Written for this project; the library behind it, libloomwintab32.so, serves a
// virtual tablet driven through loom/platform/tablet.h. Include pktdef.h after this header for the PACKET
// record of a chosen PACKETDATA mask.
#ifndef LOOM_PLATFORM_WINTAB_H
#define LOOM_PLATFORM_WINTAB_H

#include <windows.h>

typedef DWORD WTPKT;
typedef LONG FIX32;  // 16.16 fixed point

// Packet items, in the order they are laid out in a packet.
#define PK_CONTEXT 0x0001
#define PK_STATUS 0x0002
#define PK_TIME 0x0004
#define PK_CHANGED 0x0008
#define PK_SERIAL_NUMBER 0x0010
#define PK_CURSOR 0x0020
#define PK_BUTTONS 0x0040
#define PK_X 0x0080
#define PK_Y 0x0100
#define PK_Z 0x0200
#define PK_NORMAL_PRESSURE 0x0400
#define PK_TANGENT_PRESSURE 0x0800
#define PK_ORIENTATION 0x1000
#define PK_ROTATION 0x2000

// Packet status bits.
#define TPS_PROXIMITY 0x0001
#define TPS_QUEUE_ERR 0x0002
#define TPS_MARGIN 0x0004
#define TPS_GRAB 0x0008
#define TPS_INVERT 0x0010

typedef struct tagORIENTATION {
  int orAzimuth;
  int orAltitude;
  int orTwist;
} ORIENTATION;

typedef struct tagROTATION {
  int roPitch;
  int roRoll;
  int roYaw;
} ROTATION;

// Messages, as offsets from a context's message base (WT_DEFBASE unless the context says otherwise).
#define WT_DEFBASE 0x7FF0
#define WT_MAXOFFSET 0xF
#define WT_PACKET (WT_DEFBASE + 0)
#define WT_CTXOPEN (WT_DEFBASE + 1)
#define WT_CTXCLOSE (WT_DEFBASE + 2)
#define WT_CTXUPDATE (WT_DEFBASE + 3)
#define WT_CTXOVERLAP (WT_DEFBASE + 4)
#define WT_PROXIMITY (WT_DEFBASE + 5)
#define WT_INFOCHANGE (WT_DEFBASE + 6)
#define WT_CSRCHANGE (WT_DEFBASE + 7)

// Information categories for WTInfoA; the per-device, per-cursor and per-context ones add the index.
#define WTI_INTERFACE 1
#define WTI_STATUS 2
#define WTI_DEFCONTEXT 3
#define WTI_DEFSYSCTX 4
#define WTI_DEVICES 100
#define WTI_CURSORS 200
#define WTI_EXTENSIONS 300
#define WTI_DDCTXS 400
#define WTI_DSCTXS 500

// WTI_INTERFACE indices.
#define IFC_WINTABID 1
#define IFC_IMPLVERSION 3
#define IFC_NDEVICES 4
#define IFC_NCURSORS 5
#define IFC_NCONTEXTS 6
#define IFC_CTXOPTIONS 7

// WTI_DEVICES indices.
#define DVC_NAME 1
#define DVC_HARDWARE 2
#define DVC_NCSRTYPES 3
#define DVC_FIRSTCSR 4
#define DVC_PKTRATE 5
#define DVC_PKTDATA 6
#define DVC_PKTMODE 7
#define DVC_CSRDATA 8
#define DVC_XMARGIN 9
#define DVC_YMARGIN 10
#define DVC_ZMARGIN 11
#define DVC_X 12
#define DVC_Y 13
#define DVC_Z 14
#define DVC_NPRESSURE 15
#define DVC_TPRESSURE 16
#define DVC_ORIENTATION 17
#define DVC_ROTATION 18

// DVC_HARDWARE bits.
#define HWC_INTEGRATED 0x0001
#define HWC_TOUCH 0x0002
#define HWC_HARDPROX 0x0004
#define HWC_PHYSID_CURSORS 0x0008

// WTI_CURSORS indices.
#define CSR_NAME 1
#define CSR_ACTIVE 2
#define CSR_PKTDATA 3
#define CSR_BUTTONS 4
#define CSR_BUTTONBITS 5
#define CSR_PHYSID 15

// Context options.
#define CXO_SYSTEM 0x0001
#define CXO_PEN 0x0002
#define CXO_MESSAGES 0x0004
#define CXO_CSRMESSAGES 0x0008
#define CXO_MGNINSIDE 0x4000
#define CXO_MARGIN 0x8000

// Context status bits.
#define CXS_DISABLED 0x0001
#define CXS_OBSCURED 0x0002
#define CXS_ONTOP 0x0004

#define LCNAMELEN 40

typedef struct tagAXIS {
  LONG axMin;
  LONG axMax;
  UINT axUnits;
  FIX32 axResolution;
} AXIS, *LPAXIS;

typedef struct tagLOGCONTEXTA {
  char lcName[LCNAMELEN];
  UINT lcOptions;
  UINT lcStatus;
  UINT lcLocks;
  UINT lcMsgBase;
  UINT lcDevice;
  UINT lcPktRate;
  WTPKT lcPktData;
  WTPKT lcPktMode;  // items set here are reported relative to the previous packet
  WTPKT lcMoveMask;
  DWORD lcBtnDnMask;
  DWORD lcBtnUpMask;
  LONG lcInOrgX;
  LONG lcInOrgY;
  LONG lcInOrgZ;
  LONG lcInExtX;
  LONG lcInExtY;
  LONG lcInExtZ;
  LONG lcOutOrgX;
  LONG lcOutOrgY;
  LONG lcOutOrgZ;
  LONG lcOutExtX;
  LONG lcOutExtY;
  LONG lcOutExtZ;
  FIX32 lcSensX;
  FIX32 lcSensY;
  FIX32 lcSensZ;
  BOOL lcSysMode;
  int lcSysOrgX;
  int lcSysOrgY;
  int lcSysExtX;
  int lcSysExtY;
  FIX32 lcSysSensX;
  FIX32 lcSysSensY;
} LOGCONTEXTA, *LPLOGCONTEXTA;

#ifdef __cplusplus
extern "C" {
#endif

// Exported by the tablet library only: reach them through LoadLibraryA and GetProcAddress.
UINT WINAPI WTInfoA(UINT category, UINT index, LPVOID output);
HCTX WINAPI WTOpenA(HWND window, LPLOGCONTEXTA context, BOOL enable);
BOOL WINAPI WTClose(HCTX context);
BOOL WINAPI WTGetA(HCTX context, LPLOGCONTEXTA record);
BOOL WINAPI WTSetA(HCTX context, LPLOGCONTEXTA record);
BOOL WINAPI WTEnable(HCTX context, BOOL enable);
BOOL WINAPI WTOverlap(HCTX context, BOOL toTop);
int WINAPI WTPacketsGet(HCTX context, int maxPackets, LPVOID packets);
BOOL WINAPI WTPacket(HCTX context, UINT serial, LPVOID packet);
BOOL WINAPI WTQueuePacketsEx(HCTX context, UINT* oldest, UINT* newest);
int WINAPI WTQueueSizeGet(HCTX context);
BOOL WINAPI WTQueueSizeSet(HCTX context, int size);

// Pointer types for the entry points as GetProcAddress hands them out.
typedef UINT(WINAPI* WTINFOA)(UINT, UINT, LPVOID);
typedef HCTX(WINAPI* WTOPENA)(HWND, LPLOGCONTEXTA, BOOL);
typedef BOOL(WINAPI* WTCLOSE)(HCTX);
typedef BOOL(WINAPI* WTGETA)(HCTX, LPLOGCONTEXTA);
typedef BOOL(WINAPI* WTSETA)(HCTX, LPLOGCONTEXTA);
typedef BOOL(WINAPI* WTOVERLAP)(HCTX, BOOL);
typedef int(WINAPI* WTPACKETSGET)(HCTX, int, LPVOID);
typedef BOOL(WINAPI* WTPACKET)(HCTX, UINT, LPVOID);
typedef BOOL(WINAPI* WTQUEUEPACKETSEX)(HCTX, UINT*, UINT*);

#ifdef __cplusplus
}
#endif

#endif  // LOOM_PLATFORM_WINTAB_H
