// The virtual tablet behind "wintab32.dll": its devices and the pen samples a test or a script feeds it.
//
// Every pushed sample is queued, as a packet laid out for the context's PACKETDATA mask, in each enabled
// context open on its device (the context's move and button masks filter nothing), and a context opened
// with CXO_MESSAGES gets WT_PACKET(serial, context) posted to its window; with CXO_CSRMESSAGES a change of
// cursor posts WT_CSRCHANGE first. Replacing the devices posts WT_INFOCHANGE to the windows of the open
// contexts. Messages are delivered by loom::platform::pumpMessages().
//
// Environment, read at start-up and by reset(): LOOM_WINTAB_PRESSURE=none gives the default device no
// normal-pressure axis; LOOM_WINTAB_PRESSURE=<max> or <min>:<max> sets its range.
#pragma once

#include <wintab.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace loom::platform::tablet {

struct Range {
  long min = 0;
  long max = 0;
};

struct Cursor {
  std::string name;
  DWORD physicalId = 0;
  int buttonCount = 3;
};

struct Device {
  std::string name = "Loom virtual tablet";
  UINT hardware = HWC_HARDPROX | HWC_PHYSID_CURSORS;
  Range x{0, 32767};
  Range y{0, 32767};
  Range z{0, 1023};
  // A device without an axis fails its WTInfoA query; an axis with max 0 is a device that reports one
  // that is useless.
  std::optional<Range> normalPressure = Range{0, 1023};
  std::optional<Range> tangentPressure = Range{0, 1023};
  std::vector<Cursor> cursors{{"Pressure Stylus", 0x00A01001, 2}, {"Eraser", 0x00A01002, 2}};
};

// One pen sample in device coordinates. cursor indexes the device's own cursors.
struct Sample {
  long x = 0;
  long y = 0;
  long z = 0;
  unsigned pressure = 0;
  unsigned tangentPressure = 0;
  DWORD buttons = 0;
  unsigned cursor = 0;
  UINT status = 0;
  // Overrides the packet's changed field, which otherwise holds the items that differ from the context's
  // previous packet (all of them in its first).
  std::optional<WTPKT> changed;
};

// Back to one default device (see the environment above), no open contexts, no failures, zero counters.
void reset();

void setDevices(std::vector<Device> devices);
std::vector<Device> devices();
void setPressureAxis(Range range, std::size_t device = 0);
void removePressureAxis(std::size_t device = 0);

// Queues the sample in the contexts open on the device. Returns its serial number, 0 when no context took it.
UINT pushPacket(const Sample& sample, std::size_t device = 0);

// Failure switches for the calls whose failure the plug-in handles.
struct Failures {
  bool open = false;
  std::optional<UINT> openDevice;  // with open: fail only for this device
  bool get = false;
  bool set = false;
};
void setFailures(const Failures& failures);

// What tests look at.
struct Counters {
  std::size_t openContexts = 0;
  std::size_t overlapCalls = 0;
  std::size_t packetsGetCalls = 0;
  std::size_t droppedPackets = 0;  // samples a full queue could not take
};
Counters counters();
std::size_t queuedPacketCount(HCTX context);

// Size in bytes of a packet holding the items of mask; equals sizeof(PACKET) from pktdef.h for that mask.
std::size_t packetSize(WTPKT mask);

}  // namespace loom::platform::tablet
