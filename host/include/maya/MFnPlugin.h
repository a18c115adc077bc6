#pragma once
// MFnPlugin: the function set a plug-in's initializePlugin and uninitializePlugin use on the plug-in object
// the host hands them, to describe the plug-in and to register (and deregister) its commands, tool
// contexts, node types and user-interface procedures. Every registration goes to the host's registries,
// which remember the plug-in that owns it; a name or id that is taken fails with a failed status.

#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

// The entry points the host looks up by these C names.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

class MFnPlugin : public MFnBase {
 public:
  MFnPlugin();
  // Attaches to the plug-in object. While the plug-in's initializePlugin runs, the vendor and version given
  // here become the plug-in's (pluginInfo reports them). A required API version ("Any", or a number such as
  // "201500") newer than the host's fails, and so does an object that is not a plug-in.
  MFnPlugin(MObject& object, const char* vendor = "Unknown", const char* version = "Unknown",
            const char* requiredApiVersion = "Any", MStatus* status = NULL);
  ~MFnPlugin() override;

  MFn::Type type() const override;
  MStatus setObject(const MObject& object) override;

  MString vendor(MStatus* status = NULL) const;
  MString version(MStatus* status = NULL) const;
  // The host API version the plug-in was built for (its MApiVersion).
  MString apiVersion(MStatus* status = NULL) const;
  MString name(MStatus* status = NULL) const;
  // The folder the plug-in's file was loaded from.
  MString loadPath(MStatus* status = NULL) const;
  MStatus setName(const MString& newName, bool allowRename = true);
  MStatus setVersion(const MString& newVersion);

  MStatus registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
                          MCreateSyntaxFunction createSyntaxFunction = NULL);
  MStatus deregisterCommand(const MString& commandName);

  MStatus registerContextCommand(const MString& commandName, MCreatorFunction creatorFunction);
  MStatus registerContextCommand(const MString& commandName, MCreatorFunction creatorFunction,
                                 const MString& toolCmdName, MCreatorFunction toolCmdCreator,
                                 MCreateSyntaxFunction toolCmdSyntax = NULL);
  MStatus deregisterContextCommand(const MString& commandName);
  MStatus deregisterContextCommand(const MString& commandName, const MString& toolCmdName);

  // Runs the initializer, which adds the type's attributes; fails when it fails.
  MStatus registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creatorFunction,
                       MInitializeFunction initFunction, MPxNode::Type type = MPxNode::kDependNode,
                       const MString* classification = NULL);
  MStatus deregisterNode(const MTypeId& typeId);

  // MEL procedures: `creationProc` runs after a successful load in interactive mode (`batchCreationProc`,
  // when given, in batch mode), the matching deletion procedure before uninitializePlugin.
  MStatus registerUI(const MString& creationProc, const MString& deletionProc, const MString& batchCreationProc = "",
                     const MString& batchDeletionProc = "");

  // The plug-in object of a loaded plug-in, or a null object.
  static MObject findPlugin(const MString& pluginName);
  static bool isNodeRegistered(const MString& typeName);

  static const char* className() { return "MFnPlugin"; }
};
