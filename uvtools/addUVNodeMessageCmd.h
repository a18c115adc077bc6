// addUVNodeMessageCmd: builds, for each selected mesh, a UV proxy object (a flat mesh with one vertex per
// UV at ten scene units per UV unit, 10004 units below the origin, whose faces are the UV faces) and a UV
// scratch copy (a hidden copy of the mesh), and ties the proxy to the mesh's UVs with a live link: every
// edit of the proxy, by any tool, is written back into the mesh's UVs (uvProxyLink). Takes no flags.
//
// Its flagless syntax is shared by several vertex commands that take no flags either.
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

class addUVNodeMessageCmd : public MPxCommand {
 public:
  ~addUVNodeMessageCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  // A syntax without flags.
  static MSyntax newSyntax();

  // The builders, shared with the UV object command. Each answers the new shape's path, or an empty path
  // with a failed status (after its message) when the build fails, leaving nothing of it in the scene.
  static MDagPath createProxyObject(const MDagPath& source, MStatus& status);
  static MDagPath createScratchCopy(const MDagPath& source, MStatus& status);
  // Puts the proxy's and the scratch copy's transforms under the group uvGroup_ZENK when the scene has
  // one, and brings both paths up to date.
  static void parentUnderUVGroup(MDagPath& proxy, MDagPath& scratchCopy);
  // Deletes the object (the transform with the shape) when the shape still exists.
  static void deleteObject(const MObjectHandle& shape);

  // Finds the tweak node, computes the base points and registers the link with its callbacks.
  bool createLink(const MDagPath& source, const MDagPath& scratchCopy, const MDagPath& proxy);
  // The polyTweakUV node that will receive the source's UV edits (null when none); appended to the tweak
  // nodes with whether this command made it.
  MObject findUVTweakNode(const MDagPath& source);
  // Takes from each proxy point the tweak its UV holds in the tweak node (by the UV's logical index).
  static void computeBasePoints(const MObject& tweakNode, MPointArray& points);

  // Every polygon has UVs in the mesh's current UV set (true for a mesh without polygons).
  static bool allPolygonsHaveUVs(const MDagPath& mesh);
  // A registered link has this mesh as its source and its proxy still exists.
  static bool hasLiveLink(const MDagPath& mesh);
  // The mesh is the proxy of a registered link.
  static bool isUVProxyObject(const MDagPath& mesh);

 private:
  // Builds for every source mesh; a failure takes back what this build made and answers the failure.
  MStatus build();
  // Deletes the proxies and scratch copies built, then takes the tweak nodes this command made out of the
  // meshes' history again. Anything the user deleted already is passed over.
  void takeBack();

  std::vector<MDagPath> sourceMeshes_;
  std::vector<MObject> tweakNodes_;
  std::vector<MDagPath> proxies_;
  std::vector<MDagPath> scratchCopies_;
  std::vector<bool> tweakCreated_;
  // Per entry of the tweak nodes: whether the mesh had history before the tweak node came (a mesh without
  // gets its history baked away again when the node goes).
  std::vector<bool> hadHistory_;
  // The shapes built, watched: their paths change when they are parented under the UV group.
  std::vector<MObjectHandle> proxyNodes_;
  std::vector<MObjectHandle> scratchNodes_;
  std::vector<MObjectHandle> sourceNodes_;
};
