/*
 * Equality, printing and hashing of MObject all go through the identity value of its
 * implementation, so two MObjects over one underlying object compare, print and hash alike;
 * apiTypeName turns an MFn type into its enumerator name.
 */
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>

#include <functional>
#include <ostream>

MObject MObject::kNullObj;

bool MObject::operator==(const MObject& other) const {
  // Two null objects are equal; a null and a non-null one never are.
  if (!impl_ || !other.impl_) return !impl_ && !other.impl_;
  return impl_->identity() == other.impl_->identity();
}

std::ostream& operator<<(std::ostream& os, const MObject& object) {
  if (object.isNull()) return os << "MObject(null)";
  return os << "MObject(" << object.apiTypeStr() << " " << object.loomImpl()->identity() << ")";
}

unsigned int MObjectHandle::hashCode() const {
  if (object_.isNull()) return 0;
  const std::size_t hash = std::hash<const void*>()(object_.loomImpl()->identity());
  // The XOR folds the upper 32 bits into the lower before the cast drops them.
  return static_cast<unsigned int>(hash ^ (hash >> 32));
}

namespace loom {

const char* apiTypeName(MFn::Type type) {
#define LOOM_MFN_NAME(name) #name,
  static const char* const kNames[] = {LOOM_MFN_TYPES(LOOM_MFN_NAME)};
#undef LOOM_MFN_NAME
  const int index = static_cast<int>(type);
  // Any value outside the table, negative or past its end, yields kInvalid.
  if (index < 0 || index >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) return "kInvalid";
  return kNames[index];
}

}  // namespace loom
