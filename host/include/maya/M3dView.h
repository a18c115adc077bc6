#pragma once
// M3dView: a 3D view. Only what node drawing needs is here so far (the display enumerations that a
// locator's draw receives); the view layer adds the rest of the class.

class M3dView {
 public:
  enum DisplayStyle { kBoundingBox, kFlatShaded, kGouraudShaded, kWireFrame, kPoints };
  enum DisplayStatus {
    kActive,
    kLive,
    kDormant,
    kInvisible,
    kHilite,
    kTemplate,
    kActiveTemplate,
    kActiveComponent,
    kLead,
    kIntermediateObject,
    kActiveAffected,
    kNoStatus
  };
};
