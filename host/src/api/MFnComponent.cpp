/*
 * Answers questions about the component held by the attached MObject. Each query looks the
 * component up with componentOf. When there is none, it reports kFailure through report, returning
 * a fallback (0, true, kInvalid or false) and setting the optional status in one step.
 */
#include <maya/MFnComponent.h>

#include <algorithm>

#include "api/component.h"
#include "api/mesh_target.h"

using loom::api::ComponentImpl;
using loom::api::componentOf;
using loom::api::report;

MFnComponent::MFnComponent(const MObject& object, MStatus* status) {
  MStatus s = setObject(object);
  if (status) *status = s;
}

int MFnComponent::elementCount(MStatus* status) {
  ComponentImpl* c = componentOf(object_);
  return c ? report(status, MS::kSuccess, c->size()) : report(status, MS::kFailure, 0);
}

bool MFnComponent::isEmpty(MStatus* status) const {
  ComponentImpl* c = componentOf(object_);
  return c ? report(status, MS::kSuccess, c->empty()) : report(status, MS::kFailure, true);
}

MFn::Type MFnComponent::componentType(MStatus* status) const {
  ComponentImpl* c = componentOf(object_);
  return c ? report(status, MS::kSuccess, c->apiType()) : report(status, MS::kFailure, MFn::kInvalid);
}

bool MFnComponent::isEqual(MObject& other, MStatus* status) const {
  ComponentImpl* a = componentOf(object_);
  ComponentImpl* b = componentOf(other);
  if (!a || !b) return report(status, MS::kFailure, false);
  // Different type or size is a definite no, so the status is still kSuccess. Otherwise every
  // element of this component must be found in the other, so {1, 4} matches {4, 1}.
  if (a->apiType() != b->apiType() || a->size() != b->size()) return report(status, MS::kSuccess, false);
  const bool same = std::all_of(a->elements().begin(), a->elements().end(), [&](int e) { return b->has(e); });
  return report(status, MS::kSuccess, same);
}

bool MFnComponent::hasWeights(MStatus* status) const {
  // Always false; the status says only whether a component was attached.
  return report(status, componentOf(object_) ? MS::kSuccess : MS::kFailure, false);
}

bool MFnComponent::isComplete(MStatus* status) const {
  ComponentImpl* c = componentOf(object_);
  // A negative completeCount never counts as complete, whatever the size.
  return c ? report(status, MS::kSuccess, c->completeCount >= 0 && c->size() == c->completeCount)
           : report(status, MS::kFailure, false);
}
