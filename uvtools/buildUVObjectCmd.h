// ktBuildUVObject: builds, for each selected mesh, a UV proxy object and a UV scratch copy and links the
// proxy to the mesh through a uvEditNode put into the mesh's construction history, so that the link is a
// part of the scene: saved with it and working again when it is opened. Meshes driven by a uvEditNode
// already are passed over. Takes no flags; undo takes the node out of the history and deletes the objects.
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class buildUVObjectCmd : public MPxCommand {
 public:
  ~buildUVObjectCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();

  // Feeds the proxy's mesh and its transform's matrix into the edit node, and names the UV set it writes.
  static void connectProxyToEditNode(const MDagPath& proxy, const MObject& editNode, const MString& uvSet);
  // The scratch copy's visibility follows the proxy's message.
  static void linkScratchCopy(const MDagPath& scratchCopy, const MDagPath& proxy);

 private:
  // Builds for every mesh; a failure takes back what this build made and answers the failure.
  MStatus build();
  // Takes the edit nodes out of the meshes' history and deletes the proxies and scratch copies; anything
  // the user deleted already is passed over.
  void takeBack();

  std::vector<MDagPath> meshes_;
  std::vector<MDagPath> proxies_;
  std::vector<MDagPath> scratchCopies_;
  std::vector<bool> hadHistory_;
  std::vector<bool> hadTweaks_;
  std::vector<MObject> editNodes_;
  std::vector<MObject> tweakNodes_;
  // Per edit node: whether it went into its mesh's history.
  std::vector<bool> inserted_;
  // The nodes behind the paths, which change when the objects are parented under the UV group.
  std::vector<MObjectHandle> meshNodes_;
  std::vector<MObjectHandle> proxyNodes_;
  std::vector<MObjectHandle> scratchNodes_;
};
