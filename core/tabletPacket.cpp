/*
 * Each packet owns its own zeroed raw buffer, allocated on construction and freed on destruction.
 * Copies duplicate the values and the buffer's bytes, never the pointer.
 */
#include "core/tabletPacket.h"

#include <cstdlib>
#include <cstring>

tabletPacket::tabletPacket() : buffer(std::malloc(kBufferSize)) {
  if (buffer) std::memset(buffer, 0, kBufferSize);
}

tabletPacket::~tabletPacket() { std::free(buffer); }

tabletPacket::tabletPacket(const tabletPacket& other) : tabletPacket() { *this = other; }

tabletPacket& tabletPacket::operator=(const tabletPacket& other) {
  if (this == &other) return *this;
  x = other.x;
  y = other.y;
  normalPressure = other.normalPressure;
  tangentPressure = other.tangentPressure;
  physicalId = other.physicalId;
  buttons = other.buttons;
  cursor = other.cursor;
  device = other.device;
  // If either buffer failed to allocate, only the scaled values are copied.
  if (buffer && other.buffer) std::memcpy(buffer, other.buffer, kBufferSize);
  return *this;
}
