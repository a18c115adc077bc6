/*
 * Defines the globals the header declares and their reset.
 */
#include "core/toolSettings.h"

toolSettingValues toolSettings;
MDagPath slideSurfacePath;
MString pluginLoadPath;

void setToolSettingDefaults() {
  toolSettings = toolSettingValues();
  pluginLoadPath = "";
}
