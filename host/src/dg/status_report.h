// The API's "T f(..., MStatus* status)" forms: set the optional status, return the value.
#pragma once

#include <maya/MStatus.h>

namespace loom::dg {

template <typename T>
T report(MStatus* status, MStatus value, T result) {
  if (status) *status = value;
  return result;
}

}  // namespace loom::dg
