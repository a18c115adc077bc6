// The undo record of one quad draw gesture: the tool's free points at the press and at the end of the
// gesture. The context fills it at the release and finalizes it; from then on the host's undo queue owns it.
// It changes nothing but the node's free points, and nothing at all once the node is deleted.
#pragma once

#include <maya/MArgList.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <maya/MPointArray.h>
#include <maya/MPxToolCommand.h>
#include <maya/MStatus.h>

class quadDrawContextToolCmd : public MPxToolCommand {
 public:
  quadDrawContextToolCmd();
  ~quadDrawContextToolCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;
  MStatus finalize() override;

  static void* creator();

  void setPointsBefore(const MPointArray& points);
  void setPointsAfter(const MPointArray& points);
  // Kept unless it is a null object.
  void setLocatorNode(const MObject& node);

 private:
  MStatus restore(const MPointArray& points);

  MStatus status;
  MPointArray pointsBefore;
  MPointArray pointsAfter;
  MObject locatorNode;
  MObjectHandle locatorHandle;
};
