/*
 * Gives the base context class its default behaviour: every event handler succeeds without doing
 * anything, and each Viewport 2.0 handler forwards to its legacy one. Title, images, help and
 * cursor live in a ContextData that the context owns. newToolCommand builds the tool command
 * through the creator stored in that data and prepares it with the syntax registered under the
 * tool's name. MPxSelectionContext keeps the press position and the latest drag or release
 * position as a marquee. MPxToolCommand's finalize builds its journal text from its name and
 * arguments, then queues the command itself.
 */
#include <maya/MPxContext.h>
#include <maya/MPxSelectionContext.h>
#include <maya/MPxToolCommand.h>

#include "cmd/arg_list_data.h"
#include "cmd/command_access.h"
#include "cmd/command_registry.h"
#include "cmd/host_state.h"
#include "cmd/undo_queue.h"
#include "view/context_data.h"

using loom::view::ContextData;

// data_ is made here and never reset, so every accessor below can dereference it without a check.
MPxContext::MPxContext() : data_(std::make_unique<ContextData>()) {}
MPxContext::~MPxContext() = default;

void MPxContext::toolOnSetup(MEvent&) {}
void MPxContext::toolOffCleanup() {}

MStatus MPxContext::doPress(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doRelease(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doDrag(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doHold(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doPtrMoved(MEvent&) { return MS::kSuccess; }

// A context written for the legacy viewport keeps working under Viewport 2.0.
MStatus MPxContext::doPress(MEvent& event, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&) {
  return doPress(event);
}
MStatus MPxContext::doRelease(MEvent& event, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&) {
  return doRelease(event);
}
MStatus MPxContext::doDrag(MEvent& event, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&) {
  return doDrag(event);
}
MStatus MPxContext::doHold(MEvent& event, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&) {
  return doHold(event);
}
MStatus MPxContext::doPtrMoved(MEvent& event, MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&) {
  return doPtrMoved(event);
}

MStatus MPxContext::helpStateHasChanged(MEvent&) { return MS::kSuccess; }
void MPxContext::deleteAction() {}
void MPxContext::completeAction() {}
void MPxContext::abortAction() {}
void MPxContext::getClassName(MString& name) const { name = MString(); }

MString MPxContext::title(MStatus* status) const {
  if (status) *status = MS::kSuccess;
  return data_->title;
}

// Only kImage1 through kImage3 are accepted; any other index gives an empty string and
// kInvalidParameter.
MString MPxContext::image(ImageIndex index, MStatus* status) const {
  const bool ok = index >= kImage1 && index <= kImage3;
  if (status) *status = ok ? MS::kSuccess : MS::kInvalidParameter;
  return ok ? data_->images[index] : MString();
}

MString MPxContext::helpString() const { return data_->help; }
MCursor MPxContext::cursor() const { return data_->cursor; }

MStatus MPxContext::setTitleString(const MString& str) {
  data_->title = str;
  return MS::kSuccess;
}

// An out-of-range index returns kInvalidParameter and leaves the stored images unchanged.
MStatus MPxContext::setImage(const MString& image, ImageIndex index) {
  if (index < kImage1 || index > kImage3) return MS::kInvalidParameter;
  data_->images[index] = image;
  return MS::kSuccess;
}

MStatus MPxContext::setCursor(const MCursor& cursor) {
  data_->cursor = cursor;
  return MS::kSuccess;
}

MStatus MPxContext::setHelpString(const MString& str) {
  data_->help = str;
  return MS::kSuccess;
}

// A context that has no stored creator fails with null and kFailure. In contexts.cpp the creator
// is copied from the registered entry, which can be null when no tool name was given.
MPxToolCommand* MPxContext::newToolCommand(MStatus* status) {
  if (!data_->toolCreator) {
    if (status) *status = MS::kFailure;
    return nullptr;
  }
  // The new command is prepared with the syntax registered under toolName, or with null syntax
  // when the registry has no such entry.
  auto* command = static_cast<MPxToolCommand*>(data_->toolCreator());
  if (command) {
    const loom::cmd::CommandEntry* entry = loom::cmd::hostState().registry().find(data_->toolName);
    loom::cmd::CommandAccess::prepare(*command, entry ? entry->syntax : nullptr, data_->toolName);
  }
  // A creator that returns null is also reported as kFailure.
  if (status) *status = command ? MS::kSuccess : MS::kFailure;
  return command;
}

// --- MPxSelectionContext --------------------------------------------------------------------------------

MPxSelectionContext::MPxSelectionContext() = default;
MPxSelectionContext::~MPxSelectionContext() = default;

// A press sets both corners to the same point, so a click with no drag gives a marquee of zero
// size.
MStatus MPxSelectionContext::doPress(MEvent& event) {
  event.getPosition(startX_, startY_);
  endX_ = startX_;
  endY_ = startY_;
  return MS::kSuccess;
}

MStatus MPxSelectionContext::doDrag(MEvent& event) {
  // Each drag overwrites only the end corner; the start stays where the press put it.
  event.getPosition(endX_, endY_);
  return MS::kSuccess;
}

MStatus MPxSelectionContext::doRelease(MEvent& event) {
  event.getPosition(endX_, endY_);
  return MS::kSuccess;
}

MStatus MPxSelectionContext::doHold(MEvent&) { return MS::kSuccess; }

// The corners are handed back raw, in the order they were recorded, so start may be greater than
// end on either axis.
void MPxSelectionContext::loomMarquee(short& startX, short& startY, short& endX, short& endY) const {
  startX = startX_;
  startY = startY_;
  endX = endX_;
  endY = endY_;
}

// --- MPxToolCommand -------------------------------------------------------------------------------------

MPxToolCommand::MPxToolCommand() = default;
MPxToolCommand::~MPxToolCommand() = default;

MStatus MPxToolCommand::cancel() { return MS::kSuccess; }

// Finalizes with an empty argument list, so the journal text is only the command string.
MStatus MPxToolCommand::finalize() {
  MArgList none;
  return doFinalize(none);
}

MStatus MPxToolCommand::doFinalize(MArgList& command) {
  // The journalled text repeats the action: the tool command's name and the arguments given.
  MString text = commandString();
  // A tool command whose command string is empty is journalled as "toolCommand".
  if (text.length() == 0) text = "toolCommand";
  const std::string args = loom::cmd::argsToText(command.data().items);
  if (!args.empty()) text += MString(" ") + MString(args.c_str());
  setCommandString(text);
  // The command queues itself with its finished text, and the queue's status is the result.
  return loom::cmd::queueFinalizedCommand(this);
}
