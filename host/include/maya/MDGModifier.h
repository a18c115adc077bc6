#pragma once
// MDGModifier: a queue of graph edits carried out together. Each call queues an edit (checking what can
// be checked at once); doIt() carries out the edits queued since the last doIt, in queue order, stopping
// at the first that fails; undoIt() undoes every edit carried out so far, newest first (a later doIt
// carries them out again). Nodes made by createNode exist as objects at once but join the scene on doIt.
//
// commandToExecute queues a MEL command. It runs through the command hook that the command layer
// installs (loom::dg::setCommandHook); with no hook installed it does nothing and succeeds.

#include <functional>
#include <memory>
#include <vector>

#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class MDistance;
class MAngle;

namespace loom::dg {
struct ModifierOp;
}

class MDGModifier {
 public:
  MDGModifier();
  virtual ~MDGModifier();
  MDGModifier(const MDGModifier&) = delete;
  MDGModifier& operator=(const MDGModifier&) = delete;

  MObject createNode(const MTypeId& typeId, MStatus* status = nullptr);
  MObject createNode(const MString& typeName, MStatus* status = nullptr);
  MStatus deleteNode(const MObject& node);
  MStatus renameNode(const MObject& node, const MString& newName);
  MStatus setNodeLockState(const MObject& node, bool locked);

  MStatus connect(const MPlug& source, const MPlug& destination);
  MStatus connect(const MObject& sourceNode, const MObject& sourceAttr, const MObject& destNode,
                  const MObject& destAttr);
  MStatus disconnect(const MPlug& source, const MPlug& destination);
  MStatus disconnect(const MObject& sourceNode, const MObject& sourceAttr, const MObject& destNode,
                     const MObject& destAttr);

  MStatus addAttribute(const MObject& node, const MObject& attribute);
  MStatus removeAttribute(const MObject& node, const MObject& attribute);
  // Removes one element of an array plug (its stored value with it), as if it had never been set. An
  // element with connections is refused unless breakConnections, which is not offered here (kNotImplemented).
  MStatus removeMultiInstance(const MPlug& plug, bool breakConnections);

  MStatus newPlugValue(const MPlug& plug, const MObject& value);
  MStatus newPlugValueBool(const MPlug& plug, bool value);
  MStatus newPlugValueChar(const MPlug& plug, char value);
  MStatus newPlugValueShort(const MPlug& plug, short value);
  MStatus newPlugValueInt(const MPlug& plug, int value);
  MStatus newPlugValueFloat(const MPlug& plug, float value);
  MStatus newPlugValueDouble(const MPlug& plug, double value);
  MStatus newPlugValueString(const MPlug& plug, const MString& value);
  MStatus newPlugValueMDistance(const MPlug& plug, const MDistance& value);
  MStatus newPlugValueMAngle(const MPlug& plug, const MAngle& value);

  MStatus commandToExecute(const MString& command);
  MStatus pythonCommandToExecute(const MString& command);

  MStatus doIt();
  MStatus undoIt();

 protected:
  // Queues an edit given as its do and undo halves (the undo half runs only after the do half succeeded).
  MStatus queue(std::function<MStatus()> doIt, std::function<MStatus()> undoIt);
  MObject queueCreate(const MTypeId* typeId, const MString* typeName, const MObject& parent, bool dag,
                      MStatus* status);
  // Queues `write` on the plug; undoing it puts back the data the plug stored before.
  MStatus queuePlugWrite(const MPlug& plug, std::function<MStatus(MPlug&)> write);

 private:
  std::vector<std::unique_ptr<loom::dg::ModifierOp>> ops_;
  std::size_t done_ = 0;
};
