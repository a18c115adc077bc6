#pragma once
// The inside of a component MObject: the ids of one kind of mesh element (vertices, edges, polygons or
// UVs), in the order they were added, each once.
//
// A component held by a selection list or an iterator is never changed afterwards: function sets that add
// to a component change the object they were given, and the selection list copies what it merges, so that
// sharing a component between lists and iterators is safe.

#include <cstdint>
#include <memory>
#include <vector>

#include <maya/MObject.h>
#include <maya/loom/ObjectImpl.h>

namespace loom::api {

class ComponentImpl : public ObjectImpl {
 public:
  explicit ComponentImpl(MFn::Type type) : type_(type) {}

  MFn::Type apiType() const override { return type_; }
  bool hasFn(MFn::Type type) const override;

  const std::vector<int>& elements() const { return elements_; }
  int size() const { return static_cast<int>(elements_.size()); }
  bool empty() const { return elements_.empty(); }
  bool has(int element) const;
  // False (and nothing added) for a negative id or one already there.
  bool add(int element);
  // Takes ids known to be unique and not negative in one go, in their order, on an empty component.
  void assignUnique(std::vector<int> ids);
  bool remove(int element);

  // The number of elements of a whole mesh, when the component was made to stand for all of them.
  int completeCount = -1;

 private:
  friend std::shared_ptr<ComponentImpl> copyComponent(const ComponentImpl& source);

  MFn::Type type_;
  std::vector<int> elements_;
  // A flag per id, kept only once the component is large: a one-element component stays O(1) to make
  // whatever its id.
  std::vector<std::uint8_t> member_;
  static constexpr std::size_t kScanLimit = 32;
};

// The mesh component kinds this host knows.
bool isMeshComponentType(MFn::Type type);
ComponentImpl* componentOf(const MObject& object);
MObject makeComponent(MFn::Type type, const std::vector<int>& elements = {});
std::shared_ptr<ComponentImpl> copyComponent(const ComponentImpl& source);

}  // namespace loom::api
