#pragma once
// MMessage: the base of the callback classes, and the removal of callbacks by id. A removed callback never
// fires again, even when removed from inside another callback's dispatch.

#include <maya/MCallbackIdArray.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class MPlug;

class MMessage {
 public:
  typedef void (*MBasicFunction)(void* clientData);
  typedef void (*MElapsedTimeFunction)(float elapsedTime, float lastTime, void* clientData);
  typedef void (*MNodeFunction)(MObject& node, void* clientData);
  typedef void (*MNodePlugFunction)(MObject& node, MPlug& plug, void* clientData);
  typedef void (*MNodeStringFunction)(MObject& node, const MString& text, void* clientData);
  typedef void (*MStringFunction)(const MString& text, void* clientData);
  typedef void (*MPlugFunction)(MPlug& sourcePlug, MPlug& destinationPlug, bool made, void* clientData);

  static MStatus removeCallback(MCallbackId id);
  static MStatus removeCallbacks(MCallbackIdArray& ids);
  static MCallbackId currentCallbackId(MStatus* status = nullptr);
  static MStatus nodeCallbacks(const MObject& node, MCallbackIdArray& ids);

  MMessage() = delete;
};
