#pragma once
// MHWRender::MDrawRegistry: where plug-ins register the creators of their draw overrides, by draw
// classification ("drawdb/geometry/..."), for the views to call for each DAG object of a node type
// registered with that classification. Draw overrides exist from host API 201400.

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

namespace MHWRender {

class MPxDrawOverride;

class MDrawRegistry {
 public:
  typedef MPxDrawOverride* (*DrawOverrideCreator)(const MObject& object);

  // Fails when the classification already has a creator.
  static MStatus registerDrawOverrideCreator(const MString& drawClassification, const MString& registrantId,
                                             DrawOverrideCreator creator);
  // Fails unless the classification has a creator registered under this registrant id.
  static MStatus deregisterDrawOverrideCreator(const MString& drawClassification, const MString& registrantId);

  MDrawRegistry() = delete;
};

}  // namespace MHWRender
