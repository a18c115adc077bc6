// The UV link registry: one record per live UV proxy object made by addUVNodeMessageCmd, tying the proxy
// to the mesh whose UVs it carries, with the host callbacks that keep the two in step. The registry owns
// the records; a record leaves it when its proxy's shape is destroyed, when the plug-in unloads, or at
// exit.
//
// Every node a record names is held by handle as well as by path: the user may delete, reparent or
// bring back any of them while the proxy lives, so a path is taken again from its node whenever the
// stored one has gone stale, and a node that is gone is never written.
#pragma once

#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFloatPointArray.h>
#include <maya/MMessage.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>

struct uvLinkRecord {
  MDagPath proxyPath;    // the UV proxy object's shape
  MObjectHandle tweakNode;  // the source's polyTweakUV that receives the UV edits; null when none
  MDagPath scratchPath;  // the UV scratch copy's shape
  MDagPath sourcePath;   // the source mesh's shape
  MString uvSet;         // the source's current UV set when the link was made
  // Per proxy vertex, its world position less the tweak its UV held when the link was made; the proxy's
  // world points when there is no tweak node.
  MPointArray basePoints;
  MCallbackId shapeDirtyCallback = 0;
  MCallbackId transformDirtyCallback = 0;
  MCallbackId destroyedCallback = 0;

  MObjectHandle proxyNode, scratchNode, sourceNode;
  // The last problem reported for this link, so that one edit (many dirty plugs) says it once.
  MString lastReported;
  // The proxy's points of the last write and of the update under way, by turns (pointBuffers[lastWrite]
  // is the last write's, when lastWriteValid): one edit dirties several plugs of the proxy, and only the
  // first of them finds anything new to write.
  MFloatPointArray pointBuffers[2];
  int lastWrite = 0;
  bool lastWriteValid = false;
  float lastWrittenFactor = 0.0f;
  bool lastWrittenThroughTweaks = false;

  // The current paths of the three shapes, false when the node is gone.
  bool proxy(MDagPath& path);
  bool scratchCopy(MDagPath& path);
  bool source(MDagPath& path);
};

class uvLinkRegistry {
 public:
  uvLinkRegistry() = delete;

  // The records in the order they were made.
  static const std::vector<uvLinkRecord*>& records();
  static void add(uvLinkRecord* record);
  // Removes the record's callbacks, takes it out of the registry and frees it.
  static void release(uvLinkRecord* record);
  // Ends every link: at unload, so that no callback is left pointing into the library.
  static void releaseAll();

  // The record whose proxy is this path (null when none).
  static uvLinkRecord* findByProxy(const MDagPath& path);
  // The record whose source is this path and whose proxy still exists (null when none).
  static uvLinkRecord* findLiveBySource(const MDagPath& path);

  // Brings path up to date with the node handle watches: the stored path when it is still valid, else a
  // path to the node found again (after a reparent, or an undone deletion). False when the node is gone.
  static bool currentPath(const MObjectHandle& node, MDagPath& path);
};
