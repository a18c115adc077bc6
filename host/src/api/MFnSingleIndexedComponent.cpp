/*
 * Edits and reads an integer-indexed mesh component held in object_. create replaces object_ with
 * a new, empty component of a mesh component type. Every other method first fetches the
 * ComponentImpl through componentOf and reports kFailure when object_ holds none. Elements are
 * added one index at a time or as the complete range 0..n-1; the complete range also records
 * completeCount.
 */
#include <maya/MFnSingleIndexedComponent.h>

#include "api/component.h"
#include "api/mesh_target.h"

using loom::api::ComponentImpl;
using loom::api::componentOf;
using loom::api::report;

// status carries the setObject result, which is the only work the constructor does.
MFnSingleIndexedComponent::MFnSingleIndexedComponent(const MObject& object, MStatus* status) {
  MStatus s = setObject(object);
  if (status) *status = s;
}

MObject MFnSingleIndexedComponent::create(MFn::Type compType, MStatus* status) {
  if (!loom::api::isMeshComponentType(compType)) return report(status, MS::kInvalidParameter, MObject());
  object_ = loom::api::makeComponent(compType);
  return report(status, MS::kSuccess, object_);
}

MStatus MFnSingleIndexedComponent::addElement(int element) {
  ComponentImpl* c = componentOf(object_);
  if (!c) return MS::kFailure;
  // Negative indices are rejected; zero is a valid element.
  if (element < 0) return MS::kInvalidParameter;
  c->add(element);
  return MS::kSuccess;
}

MStatus MFnSingleIndexedComponent::addElements(MIntArray& elements) {
  ComponentImpl* c = componentOf(object_);
  if (!c) return MS::kFailure;
  // The whole array is checked before anything is added, so one negative entry adds nothing at
  // all.
  for (unsigned i = 0; i < elements.length(); ++i)
    if (elements[i] < 0) return MS::kInvalidParameter;
  for (unsigned i = 0; i < elements.length(); ++i) c->add(elements[i]);
  return MS::kSuccess;
}

int MFnSingleIndexedComponent::element(int index, MStatus* status) const {
  ComponentImpl* c = componentOf(object_);
  if (!c) return report(status, MS::kFailure, -1);
  if (index < 0 || index >= c->size()) return report(status, MS::kInvalidParameter, -1);
  return report(status, MS::kSuccess, c->elements()[static_cast<std::size_t>(index)]);
}

MStatus MFnSingleIndexedComponent::getElements(MIntArray& elements) const {
  ComponentImpl* c = componentOf(object_);
  if (!c) return MS::kFailure;
  elements.loomItems() = c->elements();
  return MS::kSuccess;
}

MStatus MFnSingleIndexedComponent::setCompleteData(int numElements) {
  ComponentImpl* c = componentOf(object_);
  if (!c) return MS::kFailure;
  if (numElements < 0) return MS::kInvalidParameter;
  // Adds 0 through numElements - 1 to whatever the component already holds; numElements 0 adds
  // nothing and sets completeCount to 0.
  for (int e = 0; e < numElements; ++e) c->add(e);
  c->completeCount = numElements;
  return MS::kSuccess;
}

MStatus MFnSingleIndexedComponent::getCompleteData(int& numElements) const {
  ComponentImpl* c = componentOf(object_);
  if (!c) return MS::kFailure;
  // The complete count is reported only while completeCount is set and the element count still
  // equals it; otherwise 0 is reported, still with success.
  numElements = c->completeCount >= 0 && c->size() == c->completeCount ? c->completeCount : 0;
  return MS::kSuccess;
}
