/*
 * Computes how many bytes a packet record takes for a PACKETDATA mask and writes a record in that
 * layout. One table lists each possible item with its mask bit, size, alignment and an accessor
 * into PacketValues. layOut walks that table in order, skips items the mask leaves out, and passes
 * each remaining item's offset to a callback. packetSize passes a callback that does nothing.
 * writePacket runs layOut twice: first to learn how many bytes to zero, then to copy each field to
 * its offset.
 */
#include "packet_layout.h"

#include <cstring>

#include "loom/platform/tablet.h"

namespace loom::platform::tablet {
namespace {

// One possible packet item: the mask bit that selects it, its byte size and alignment, and a
// function that returns the address of its value inside a PacketValues.
struct Item {
  WTPKT bit;
  std::size_t size;
  std::size_t alignment;
  const void* (*field)(const PacketValues&);
};

// The order of this table is the order of items in the record, so moving an entry changes the
// offset of every item after it.
const Item kItems[] = {
    {PK_CONTEXT, sizeof(HCTX), alignof(HCTX), [](const PacketValues& v) -> const void* { return &v.context; }},
    {PK_STATUS, sizeof(UINT), alignof(UINT), [](const PacketValues& v) -> const void* { return &v.status; }},
    {PK_TIME, sizeof(DWORD), alignof(DWORD), [](const PacketValues& v) -> const void* { return &v.time; }},
    {PK_CHANGED, sizeof(WTPKT), alignof(WTPKT), [](const PacketValues& v) -> const void* { return &v.changed; }},
    {PK_SERIAL_NUMBER, sizeof(UINT), alignof(UINT), [](const PacketValues& v) -> const void* { return &v.serial; }},
    {PK_CURSOR, sizeof(UINT), alignof(UINT), [](const PacketValues& v) -> const void* { return &v.cursor; }},
    {PK_BUTTONS, sizeof(DWORD), alignof(DWORD), [](const PacketValues& v) -> const void* { return &v.buttons; }},
    {PK_X, sizeof(LONG), alignof(LONG), [](const PacketValues& v) -> const void* { return &v.x; }},
    {PK_Y, sizeof(LONG), alignof(LONG), [](const PacketValues& v) -> const void* { return &v.y; }},
    {PK_Z, sizeof(LONG), alignof(LONG), [](const PacketValues& v) -> const void* { return &v.z; }},
    {PK_NORMAL_PRESSURE, sizeof(UINT), alignof(UINT),
     [](const PacketValues& v) -> const void* { return &v.normalPressure; }},
    {PK_TANGENT_PRESSURE, sizeof(UINT), alignof(UINT),
     [](const PacketValues& v) -> const void* { return &v.tangentPressure; }},
    {PK_ORIENTATION, sizeof(ORIENTATION), alignof(ORIENTATION),
     [](const PacketValues& v) -> const void* { return &v.orientation; }},
    {PK_ROTATION, sizeof(ROTATION), alignof(ROTATION),
     [](const PacketValues& v) -> const void* { return &v.rotation; }},
};

std::size_t alignUp(std::size_t offset, std::size_t alignment) {
  // Rounds offset up to the next multiple of alignment; for example, offset 6 with alignment 4
  // gives (6 + 3) / 4 * 4 = 8. Every alignment in the table comes from alignof, so it is at least
  // 1 and never zero.
  return (offset + alignment - 1) / alignment * alignment;
}

// Lays the items of mask out one after the other; calls place(item, offset) for each and returns the size,
// padded to the strictest alignment as a struct is.
template <typename Place>
std::size_t layOut(WTPKT mask, Place place) {
  std::size_t offset = 0;
  // Records the largest alignment among the items present, so the trailing padding matches what a
  // struct holding those items would get.
  std::size_t strictest = 1;
  for (const Item& item : kItems) {
    if (!(mask & item.bit)) continue;
    offset = alignUp(offset, item.alignment);
    place(item, offset);
    offset += item.size;
    if (item.alignment > strictest) strictest = item.alignment;
  }
  // An empty record still takes one byte, as an empty struct does.
  return offset == 0 ? 1 : alignUp(offset, strictest);
}

}  // namespace

std::size_t packetSize(WTPKT mask) {
  return layOut(mask, [](const Item&, std::size_t) {});
}

void writePacket(WTPKT mask, const PacketValues& values, unsigned char* out) {
  std::size_t size = layOut(mask, [](const Item&, std::size_t) {});
  // Zeroing the whole record first means padding bytes between items are 0 rather than whatever
  // the buffer held before.
  std::memset(out, 0, size);
  layOut(mask, [&](const Item& item, std::size_t offset) { std::memcpy(out + offset, item.field(values), item.size); });
}

}  // namespace loom::platform::tablet
