#pragma once
// MObjectHandle: watches an MObject so that a caller can tell whether the object behind it still exists.
// Holding the handle keeps the object's record reachable, so isAlive() stays answerable after deletion.

#include <maya/MObject.h>

class MObjectHandle {
 public:
  MObjectHandle() = default;
  MObjectHandle(const MObject& object) : object_(object) {}  // NOLINT: implicit, as in the host API
  MObjectHandle(const MObjectHandle& other) = default;
  MObjectHandle& operator=(const MObjectHandle& other) = default;
  MObjectHandle& operator=(const MObject& object) {
    object_ = object;
    return *this;
  }

  // Not null and not deleted (a deletion that was undone makes it valid again).
  bool isValid() const { return !object_.isNull() && object_.loomImpl()->isAlive(); }
  bool isAlive() const { return !object_.isNull() && object_.loomImpl()->isAlive(); }

  MObject object() const { return object_; }
  const MObject& objectRef() const { return object_; }

  // Stable for the life of the object; equal objects hash equal.
  unsigned int hashCode() const;

  bool operator==(const MObject& object) const { return object_ == object; }
  bool operator==(const MObjectHandle& other) const { return object_ == other.object_; }
  bool operator!=(const MObject& object) const { return !(object_ == object); }
  bool operator!=(const MObjectHandle& other) const { return !(object_ == other.object_); }

 private:
  MObject object_;
};
