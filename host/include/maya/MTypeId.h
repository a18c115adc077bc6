#pragma once
// MTypeId: the unique number of a node or data type, as plug-ins register them.

#include <iosfwd>

class MTypeId {
 public:
  MTypeId() = default;
  explicit MTypeId(unsigned int id) : id_(id) {}
  // A vendor prefix (24 bits) and a local id (8 bits).
  MTypeId(unsigned int prefix, unsigned int id) : id_((prefix << 8) | (id & 0xFFu)) {}
  MTypeId(const MTypeId& other) = default;
  MTypeId& operator=(const MTypeId& other) = default;

  unsigned int id() const { return id_; }

  bool operator==(const MTypeId& other) const { return id_ == other.id_; }
  bool operator!=(const MTypeId& other) const { return id_ != other.id_; }
  bool operator==(unsigned int id) const { return id_ == id; }
  bool operator!=(unsigned int id) const { return id_ != id; }
  bool operator<(const MTypeId& other) const { return id_ < other.id_; }  // for maps

 private:
  unsigned int id_ = 0;
};

std::ostream& operator<<(std::ostream& os, const MTypeId& id);
