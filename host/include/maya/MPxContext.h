#pragma once
// MPxContext: the base of a tool context, the object that receives the mouse events of the views while its
// tool is current. A context is made by its context command (MPxContextCommand::makeObj) and made current
// with `setToolTo`: the host then calls toolOnSetup, and toolOffCleanup when another tool takes over.
//
// Each mouse event reaches one of two forms: with the Viewport 2.0 renderer (the default) the host calls
// the form that takes a draw manager and a frame context, with the legacy renderer the form that takes the
// event alone. The defaults here of the Viewport 2.0 forms call the legacy form, so that a context written
// for the legacy viewport works in both; the legacy defaults do nothing and succeed.

#include <memory>

#include <maya/MCursor.h>
#include <maya/MEvent.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MPxToolCommand;

namespace MHWRender {
class MUIDrawManager;
class MFrameContext;
}  // namespace MHWRender

namespace loom::view {
struct ContextAccess;
struct ContextData;
}  // namespace loom::view

class MPxContext {
 public:
  enum ImageIndex { kImage1 = 0, kImage2, kImage3 };
  enum Style { kArrowStyle = 0 };

  MPxContext();
  virtual ~MPxContext();
  MPxContext(const MPxContext&) = delete;
  MPxContext& operator=(const MPxContext&) = delete;

  virtual void toolOnSetup(MEvent& event);
  virtual void toolOffCleanup();

  virtual MStatus doPress(MEvent& event);
  virtual MStatus doRelease(MEvent& event);
  virtual MStatus doDrag(MEvent& event);
  virtual MStatus doHold(MEvent& event);
  virtual MStatus doPtrMoved(MEvent& event);

  virtual MStatus doPress(MEvent& event, MHWRender::MUIDrawManager& drawMgr,
                          const MHWRender::MFrameContext& context);
  virtual MStatus doRelease(MEvent& event, MHWRender::MUIDrawManager& drawMgr,
                            const MHWRender::MFrameContext& context);
  virtual MStatus doDrag(MEvent& event, MHWRender::MUIDrawManager& drawMgr,
                         const MHWRender::MFrameContext& context);
  virtual MStatus doHold(MEvent& event, MHWRender::MUIDrawManager& drawMgr,
                         const MHWRender::MFrameContext& context);
  virtual MStatus doPtrMoved(MEvent& event, MHWRender::MUIDrawManager& drawMgr,
                             const MHWRender::MFrameContext& context);

  virtual MStatus helpStateHasChanged(MEvent& event);
  virtual void deleteAction();
  virtual void completeAction();
  virtual void abortAction();
  virtual void getClassName(MString& name) const;

  MString title(MStatus* ReturnStatus = NULL) const;
  MString image(ImageIndex index, MStatus* ReturnStatus = NULL) const;
  MString helpString() const;
  MCursor cursor() const;
  MStatus setTitleString(const MString& str);
  MStatus setImage(const MString& image, ImageIndex index);
  MStatus setCursor(const MCursor& cursor);
  MStatus setHelpString(const MString& str);

 protected:
  // A new tool command of the type registered with this context's command; the caller finishes it with
  // finalize() (the undo queue then owns it) or deletes it.
  MPxToolCommand* newToolCommand(MStatus* ReturnStatus = NULL);

 private:
  friend struct loom::view::ContextAccess;
  std::unique_ptr<loom::view::ContextData> data_;
};
