// What ktAutoUnwrap's benchmark and its comparison tool share: a batch session with the plug-in loaded
// from this build (or from LOOM_PLUGIN_PATH, to run against another build's plug-in), and a mesh's UV
// splits marked as its seams, as an artist would mark them before unwrapping.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "cmd/host_state.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "dg/mesh_shape.h"
#include "dg/node.h"
#include "mesh/uv_shells.h"
#include "plugin/plugin_manager.h"
#include "scenecmds/scene_commands.h"

namespace unwrap_session {

inline bool execute(const std::string& text) {
  return static_cast<bool>(MGlobal::executeCommand(MString(text.c_str()), false, false));
}

// A fresh batch session with the plug-in loaded.
inline bool loadPlugin() {
  setenv("LOOM_INTERNET", "offline", 1);
  loom::setMessagesPrinted(false);
  loom::scenecmds::ensureSceneCommands();
  loom::resetHostState();
  loom::scenecmds::newScene();
  loom::setApplicationState(loom::ApplicationState::Batch);
  if (!std::getenv("LOOM_PLUGIN_PATH"))
    loom::plugin::setPluginPath({std::filesystem::path(LOOM_WORKS_PATH).parent_path().string()});
  loom::cmd::hostState().interpreter().setScriptPath({std::string(LOOM_SOURCE_DIR) + "/scripts"});
  return execute("loadPlugin Loom_works");
}

// Marks every edge where the shape's UVs split as a seam.
inline bool markUvSplitsAsSeams(const MDagPath& shape) {
  const std::shared_ptr<const loom::mesh::Mesh> mesh = loom::dg::shapeOutputMesh(*loom::dg::nodeOf(shape.node()));
  const std::vector<std::uint8_t> borders = loom::mesh::uvBorderEdges(*mesh, mesh->findUvSet(""));
  MFnSingleIndexedComponent seams;
  MObject component = seams.create(MFn::kMeshEdgeComponent);
  for (std::size_t e = 0; e < borders.size(); ++e)
    if (borders[e]) seams.addElement(static_cast<int>(e));
  MSelectionList seamList;
  seamList.add(shape, component);
  MGlobal::setActiveSelectionList(seamList);
  return execute("ktMarkUVInformation -me 1");
}

}  // namespace unwrap_session
