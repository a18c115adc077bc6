#pragma once
// MDGContext: the context the graph is evaluated in. The host evaluates at the current time only, so
// every context is the normal one; plug reads take it as the host's API does.

#include <maya/MStatus.h>

class MDGContext {
 public:
  MDGContext() = default;
  MDGContext(const MDGContext& other) = default;
  MDGContext& operator=(const MDGContext& other) = default;
  virtual ~MDGContext() = default;

  bool isNormal(MStatus* status = NULL) const {
    if (status) *status = MS::kSuccess;
    return true;
  }

  // Not const, as in the host API: reads take a non-const MDGContext& that defaults to it.
  static MDGContext fsNormal;
};
