#pragma once
// MPxSelectionContext: a tool context that selects on a click of the left button when its subclass does not
// handle the event itself. The headless host's default press and release remember where the click started
// and ended (the marquee) and succeed.

#include <maya/MPxContext.h>

class MPxSelectionContext : public MPxContext {
 public:
  MPxSelectionContext();
  ~MPxSelectionContext() override;

  using MPxContext::doDrag;
  using MPxContext::doHold;
  using MPxContext::doPress;
  using MPxContext::doRelease;
  MStatus doPress(MEvent& event) override;
  MStatus doRelease(MEvent& event) override;
  MStatus doDrag(MEvent& event) override;
  MStatus doHold(MEvent& event) override;

  // The start and end of the last click or marquee, in view coordinates.
  void loomMarquee(short& startX, short& startY, short& endX, short& endY) const;

 protected:
  using MPxContext::newToolCommand;

 private:
  short startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
};
