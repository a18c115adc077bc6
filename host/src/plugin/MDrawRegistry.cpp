/*
 * Routes MDrawRegistry's draw-override registration and deregistration to the plug-in manager,
 * keyed by draw classification and registrant id. Each call passes on the active plug-in and
 * returns the manager's status as it is.
 */
#include <maya/MDrawRegistry.h>

#include "plugin/plugin_manager.h"

// Overrides carry no plug-in object: they belong to the plug-in whose entry point is running.
MStatus MHWRender::MDrawRegistry::registerDrawOverrideCreator(const MString& drawClassification,
                                                              const MString& registrantId,
                                                              DrawOverrideCreator creator) {
  return loom::plugin::addDrawOverride(loom::plugin::activePlugin(), drawClassification, registrantId, creator);
}

MStatus MHWRender::MDrawRegistry::deregisterDrawOverrideCreator(const MString& drawClassification,
                                                                const MString& registrantId) {
  return loom::plugin::removeDrawOverride(loom::plugin::activePlugin(), drawClassification, registrantId);
}
