/*
 * Stores a component's ids in insertion order. Once more than kScanLimit ids are held, it also
 * keeps a flag per id, so that membership moves from a linear scan to a direct lookup. add, remove
 * and assignUnique keep the list and the flags in step. copyComponent takes both over as they are.
 */
#include "api/component.h"

#include <algorithm>

namespace loom::api {

bool isMeshComponentType(MFn::Type type) {
  return type == MFn::kMeshVertComponent || type == MFn::kMeshEdgeComponent || type == MFn::kMeshPolygonComponent ||
         type == MFn::kMeshMapComponent;
}

bool ComponentImpl::hasFn(MFn::Type type) const {
  // A mesh component answers to kMeshComponent only for the four mesh kinds; every component
  // answers to the generic kinds and kBase.
  return type == type_ || type == MFn::kComponent || type == MFn::kSingleIndexedComponent ||
         (type == MFn::kMeshComponent && isMeshComponentType(type_)) || type == MFn::kBase;
}

bool ComponentImpl::has(int element) const {
  if (element < 0) return false;
  // At or below the limit the flags are empty, and the list is scanned.
  if (elements_.size() <= kScanLimit) return std::find(elements_.begin(), elements_.end(), element) != elements_.end();
  // An id past the end of the flags is not a member.
  return static_cast<std::size_t>(element) < member_.size() && member_[static_cast<std::size_t>(element)];
}

bool ComponentImpl::add(int element) {
  if (element < 0 || has(element)) return false;
  elements_.push_back(element);
  if (elements_.size() <= kScanLimit) return true;
  // The first crossing of the limit (the 33rd id) builds the flags for every id, sized to the
  // largest id plus one.
  if (member_.empty()) {
    for (int e : elements_) {
      if (static_cast<std::size_t>(e) >= member_.size()) member_.resize(static_cast<std::size_t>(e) + 1, 0);
      member_[static_cast<std::size_t>(e)] = 1;
    }
    return true;
  }
  // Growth at least doubles the flags, so a run of rising ids resizes rarely. For example, with
  // 100 flags and id 120, it resizes to 200.
  if (static_cast<std::size_t>(element) >= member_.size())
    member_.resize(std::max(static_cast<std::size_t>(element) + 1, member_.size() * 2), 0);
  member_[static_cast<std::size_t>(element)] = 1;
  return true;
}

void ComponentImpl::assignUnique(std::vector<int> ids) {
  elements_ = std::move(ids);
  member_.clear();
  if (elements_.size() <= kScanLimit) return;
  // This is safe because more than kScanLimit ids means max_element has a non-empty range. Ids
  // must be non-negative for the size to be valid.
  member_.assign(static_cast<std::size_t>(*std::max_element(elements_.begin(), elements_.end())) + 1, 0);
  for (int e : elements_) member_[static_cast<std::size_t>(e)] = 1;
}

bool ComponentImpl::remove(int element) {
  if (!has(element)) return false;
  // Only a large component has flags to clear. Once the component is back at the limit, the flags
  // are dropped so has() scans again.
  if (!member_.empty()) member_[static_cast<std::size_t>(element)] = 0;
  elements_.erase(std::find(elements_.begin(), elements_.end(), element));
  if (elements_.size() <= kScanLimit) member_.clear();
  return true;
}

ComponentImpl* componentOf(const MObject& object) { return dynamic_cast<ComponentImpl*>(object.loomImpl().get()); }

MObject makeComponent(MFn::Type type, const std::vector<int>& elements) {
  auto component = std::make_shared<ComponentImpl>(type);
  // Negative and repeated ids in `elements` are skipped by add.
  for (int e : elements) component->add(e);
  return MObject(component);
}

std::shared_ptr<ComponentImpl> copyComponent(const ComponentImpl& source) {
  // The source's ids are unique and its flags match them already: both are taken as they are (selection
  // lists copy their components on every read, and the auto unwrap's seam list is large).
  auto copy = std::make_shared<ComponentImpl>(source.apiType());
  copy->elements_ = source.elements_;
  copy->member_ = source.member_;
  copy->completeCount = source.completeCount;
  return copy;
}

}  // namespace loom::api
