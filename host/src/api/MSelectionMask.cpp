/*
 * Keeps a selection mask as a 64-bit set with one bit per selection kind. Every change and test
 * goes through bitsOf, which turns a group kind (objects, components, all, mesh components) into
 * the bits of each kind it covers. A kind outside the enum's range is refused by setMask, addMask
 * and removeMask with kInvalidParameter. Elsewhere it stands for an empty set.
 */
#include <maya/MSelectionMask.h>

namespace {

// The kind's value must be below 64 for this shift to be defined.
constexpr std::uint64_t bit(MSelectionMask::SelectionType t) { return std::uint64_t{1} << static_cast<int>(t); }

// The kSelectMeshComponents bit is among these, so a component mask also matches that group kind
// when it is tested on its own.
constexpr std::uint64_t kComponentBits =
    bit(MSelectionMask::kSelectCVs) | bit(MSelectionMask::kSelectHulls) | bit(MSelectionMask::kSelectEditPoints) |
    bit(MSelectionMask::kSelectMeshVerts) | bit(MSelectionMask::kSelectMeshEdges) |
    bit(MSelectionMask::kSelectMeshFreeEdges) | bit(MSelectionMask::kSelectMeshFaces) |
    bit(MSelectionMask::kSelectMeshUVs) | bit(MSelectionMask::kSelectMeshVertexFaces) |
    bit(MSelectionMask::kSelectVertices) | bit(MSelectionMask::kSelectEdges) | bit(MSelectionMask::kSelectFacets) |
    bit(MSelectionMask::kSelectMeshLines) | bit(MSelectionMask::kSelectMeshComponents) |
    bit(MSelectionMask::kSelectPointsOnCurve) | bit(MSelectionMask::kSelectPointsOnSurface);

// Every kind numbered up to and including kSelectAnimCurves counts as an object kind, less the
// component kinds. For example, if kSelectAnimCurves were 3, (8 << 1) - 1 = 15 would give bits 0
// to 3.
constexpr std::uint64_t kObjectBits = ((bit(MSelectionMask::kSelectAnimCurves) << 1) - 1) & ~kComponentBits;

}  // namespace

// The group kinds stand for every kind they cover, so that a mask set from a group intersects its members.
std::uint64_t MSelectionMask::bitsOf(SelectionType selType) {
  switch (selType) {
    case kSelectObjectsMask:
      // The group's own bit is kept too, so a mask set from the group still intersects the group
      // kind itself.
      return kObjectBits | bit(kSelectObjectsMask);
    case kSelectComponentsMask:
      return kComponentBits | bit(kSelectComponentsMask);
    case kSelectAll:
      return kObjectBits | kComponentBits | bit(kSelectObjectsMask) | bit(kSelectComponentsMask) | bit(kSelectAll);
    // Covers verts, edges, faces, UVs and vertex-faces, but not kSelectMeshFreeEdges.
    case kSelectMeshComponents:
      return bit(kSelectMeshVerts) | bit(kSelectMeshEdges) | bit(kSelectMeshFaces) | bit(kSelectMeshUVs) |
             bit(kSelectMeshVertexFaces) | bit(kSelectMeshComponents);
    default:
      // An out-of-range kind gives no bits, so intersects with it is false.
      return selType >= 0 && selType < kLastSelectionType ? bit(selType) : 0;
  }
}

MSelectionMask::MSelectionMask(SelectionType selType) : bits_(bitsOf(selType)) {}

MStatus MSelectionMask::setMask(SelectionType selType) {
  if (selType < 0 || selType >= kLastSelectionType) return MS::kInvalidParameter;
  bits_ = bitsOf(selType);
  return MS::kSuccess;
}

MStatus MSelectionMask::setMask(const MSelectionMask& mask) {
  bits_ = mask.bits_;
  return MS::kSuccess;
}

MStatus MSelectionMask::addMask(SelectionType selType) {
  if (selType < 0 || selType >= kLastSelectionType) return MS::kInvalidParameter;
  bits_ |= bitsOf(selType);
  return MS::kSuccess;
}

MStatus MSelectionMask::removeMask(SelectionType selType) {
  if (selType < 0 || selType >= kLastSelectionType) return MS::kInvalidParameter;
  // Removing a group clears each member bit. For example, removing kSelectComponentsMask from a
  // kSelectAll mask leaves the object bits and the kSelectObjectsMask and kSelectAll bits.
  bits_ &= ~bitsOf(selType);
  return MS::kSuccess;
}

bool MSelectionMask::intersects(SelectionType selType, MStatus* status) const {
  // The status is success even for an out-of-range kind, which simply does not intersect.
  if (status) *status = MS::kSuccess;
  return (bits_ & bitsOf(selType)) != 0;
}

bool MSelectionMask::intersects(const MSelectionMask& mask, MStatus* status) const {
  if (status) *status = MS::kSuccess;
  return (bits_ & mask.bits_) != 0;
}

MSelectionMask MSelectionMask::operator|(SelectionType selType) const {
  MSelectionMask result(*this);
  // addMask's status is dropped, so an out-of-range kind returns an unchanged copy.
  result.addMask(selType);
  return result;
}

MSelectionMask MSelectionMask::operator|(const MSelectionMask& mask) const {
  MSelectionMask result(*this);
  result.bits_ |= mask.bits_;
  return result;
}
