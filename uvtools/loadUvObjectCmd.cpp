/*
 * Re-creates or removes the marking display locator on the selected or hilited meshes. doIt parses
 * -lt, refuses any other value, and records the meshes that need the change, with the marking
 * attributes each already had when loading. redoIt and undoIt replay that record in opposite
 * directions and both restore the recorded selection.
 */
#include "uvtools/loadUvObjectCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MGlobal.h>

namespace {

const char* const kLoadTypeFlag = "lt";

}  // namespace

loadUvObjectCmd::~loadUvObjectCmd() = default;

void* loadUvObjectCmd::creator() { return new loadUvObjectCmd(); }

MSyntax loadUvObjectCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kLoadTypeFlag, "loadType", MSyntax::kString);
  return syntax;
}

bool loadUvObjectCmd::isUndoable() const { return true; }

MStatus loadUvObjectCmd::doIt(const MArgList& args) {
  MStatus status;
  const MArgDatabase db(syntax(), args, &status);
  // Without -lt, loadType_ stays empty and is refused below.
  if (status && db.isFlagSet(kLoadTypeFlag)) status = db.getFlagArgument(kLoadTypeFlag, 0, loadType_);
  if (!status) {
    status.perror("could not parse message set");
    return status;
  }
  // Anything else would change no mesh yet clear the selection and answer success: a misspelt type is
  // refused before anything changes.
  if (loadType_ != "load" && loadType_ != "unLoad") {
    displayError("ktLoadUvObjectForMarking: the load type (-lt) must be \"load\" or \"unLoad\"");
    return MS::kInvalidParameter;
  }
  // Kept so redo and undo can put the same selection back.
  selection_ = uvMarkingSetup::selectedAndHilited();
  for (const MDagPath& shape : uvMarkingSetup::meshShapes(selection_)) {
    const bool loaded = uvMarkingSetup::isLoadedForMarking(shape);
    // Loading takes only unloaded meshes that have the message attribute, unloading only loaded
    // ones, so no mesh is set up or torn down twice.
    if (loading() && !loaded && uvMarkingSetup::hasMessageAttribute(shape)) {
      meshes_.push_back(shape);
      // Filled only when loading, the only mode that reads it, so it lines up with meshes_ just
      // then.
      presence_.push_back(uvMarkingSetup::attributePresence(shape));
    } else if (!loading() && loaded) {
      meshes_.push_back(shape);
    }
  }
  return redoIt();
}

MStatus loadUvObjectCmd::redoIt() {
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    if (loading()) {
      uvMarkingSetup::addMarkingAttributes(meshes_[i], presence_[i]);
      uvMarkingSetup::createSelectLocator(meshes_[i]);
    } else {
      uvMarkingSetup::deleteSelectLocator(meshes_[i]);
    }
  }
  MGlobal::setActiveSelectionList(selection_, MGlobal::kReplaceList);
  return MS::kSuccess;
}

MStatus loadUvObjectCmd::undoIt() {
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    if (loading()) {
      uvMarkingSetup::deleteSelectLocator(meshes_[i]);
      // Given the presence recorded before loading, so removal matches what addMarkingAttributes
      // was given.
      uvMarkingSetup::removeMarkingAttributes(meshes_[i], presence_[i]);
    } else {
      uvMarkingSetup::createSelectLocator(meshes_[i]);
    }
  }
  MGlobal::setActiveSelectionList(selection_, MGlobal::kReplaceList);
  return MS::kSuccess;
}
