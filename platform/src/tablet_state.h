// The virtual tablet's state: its devices and the contexts open on them. One lock guards it all; nothing
// is called out of this layer while it is held.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "loom/platform/tablet.h"

namespace loom::platform::tablet {

struct QueuedPacket {
  UINT serial;
  std::vector<unsigned char> bytes;
};

struct Context {
  HWND window = nullptr;
  LOGCONTEXTA record{};
  bool enabled = true;
  std::size_t queueSize = 64;
  std::deque<QueuedPacket> queue;
  // The previous packet's values, for the changed field and for items reported relative to it.
  bool hasPrevious = false;
  Sample previous;
  UINT previousCursor = 0;
};

struct State {
  std::mutex mutex;
  std::vector<Device> devices;
  std::map<std::uintptr_t, Context> contexts;
  std::vector<std::uintptr_t> overlapOrder;  // top first
  std::uintptr_t nextContext = 1;
  UINT nextSerial = 1;
  Failures failures;
  Counters counters;
};

// Created on first use with the default device the environment asks for.
State& state();

std::vector<Device> defaultDevices();

// The default context of a device; system contexts drive the system cursor and report in screen pixels.
LOGCONTEXTA defaultContext(const Device& device, UINT deviceIndex, bool system);

// The device's cursors are numbered after those of the devices before it.
UINT firstCursor(const std::vector<Device>& devices, std::size_t device);

}  // namespace loom::platform::tablet
