// Puts a plug-in modifier node (a node with inMesh and outMesh) into a mesh's construction history and
// takes it out again, moving the shape's vertex tweaks into a polyTweak node in front of it and back; and
// converts lengths between centimetres and the scene's linear unit.
//
// A command measures hasHistory and hasTweaks once, before its first insertion, and passes the same flags
// to every insertModifierNode (doIt, redoIt) and removeModifierNode (undoIt) after it.
#pragma once

#include <maya/MDGModifier.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

class meshHistory {
 public:
  meshHistory() = delete;

  static bool hasHistory(const MDagPath& mesh);
  static bool hasTweaks(const MDagPath& mesh);

  // Builds: upstream (or a new intermediate "Orig" shape) -> [tweak node] -> modifier -> mesh. A refused
  // step is reported and every step before it taken back: the mesh keeps its input, points and tweaks, and
  // no node made on the way remains.
  static MStatus insertModifierNode(const MDagPath& mesh, MObject& modifierNode, MObject& tweakNode,
                                    bool& hadHistory, bool& hadTweaks);
  // Undoes the chain, deletes the modifier node and the tweak node, and nulls both handles.
  static MStatus removeModifierNode(const MDagPath& mesh, MObject& modifierNode, MObject& tweakNode,
                                    bool& hadHistory, bool& hadTweaks);

  // Breaks the connection into the shape's inMesh at once; answers its former source (null when none).
  static MPlug disconnectMeshInput(const MDagPath& mesh);
  // A copy of the shape as an intermediate object named <copy>Orig under the mesh's transform; its outMesh.
  static MPlug createOrigShape(const MDagPath& mesh, MFnDagNode& meshNode);
  // Queues, on modifier, the move of every pnts element into the tweak node (values and connections).
  static MStatus moveTweaksToTweakNode(const MDagPath& mesh, const MObject& tweakNode, MDGModifier& modifier);
  // Moves the tweak node's offsets and connections back onto the shape's pnts, at once.
  static MStatus moveTweaksToMesh(const MDagPath& mesh, const MObject& tweakNode);

  // Factors between centimetres and the scene's linear unit ("currentUnit -q -l", asked on every call).
  static float cmToUIUnitFactor();
  static float uiUnitToCmFactor();
  static float cmToUIUnit(float length);
};
