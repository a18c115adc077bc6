// The host's side of MPxPolyTweakUVCommand: the subclass answers where the UVs go; gathering them,
// applying the answers through history and undoing them is done here.
#include <maya/MPxPolyTweakUVCommand.h>

#include <algorithm>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>

#include "api/mesh_target.h"
#include "uvcmds/uv_history.h"

namespace {

// The command's name as called, for its messages.
std::string nameOf(const MPxCommand& command) {
  const std::string text = command.commandString().asChar();
  // The name is the first word of the command string, up to the first space. An empty string falls
  // back to the class name.
  const std::string name = text.substr(0, text.find(' '));
  return name.empty() ? MPxPolyTweakUVCommand::className() : name;
}

// Holds one shape's selected UV ids. After selectedUvs they are sorted and free of duplicates.
struct MeshUvs {
  MDagPath shape;
  std::vector<int> ids;
};

// The UVs among the items of `list`, per mesh shape in first-seen order.
std::vector<MeshUvs> selectedUvs(const MSelectionList& list) {
  std::vector<MeshUvs> meshes;
  for (MItSelectionList it(list); !it.isDone(); it.next()) {
    MDagPath path;
    MObject component;
    loom::api::MeshTarget target;
    // Items are skipped when they have no DAG path, are not UV (mesh map) components, or the mesh
    // target cannot attach.
    if (!it.getDagPath(path, component) || component.apiType() != MFn::kMeshMapComponent ||
        !target.attach(path))
      continue;
    MIntArray ids;
    MFnSingleIndexedComponent(component).getElements(ids);
    // Grouping uses the path the target reports after attaching, not the selected path. The linear
    // search keeps meshes in first-seen order.
    auto same = std::find_if(meshes.begin(), meshes.end(), [&](const MeshUvs& m) { return m.shape == target.path(); });
    if (same == meshes.end()) same = meshes.insert(meshes.end(), MeshUvs{target.path(), {}});
    for (unsigned i = 0; i < ids.length(); ++i) same->ids.push_back(ids[i]);
  }
  for (MeshUvs& m : meshes) {
    // Sort then unique removes repeats across items, e.g. ids 5, 2, 5 become 2, 5.
    std::sort(m.ids.begin(), m.ids.end());
    m.ids.erase(std::unique(m.ids.begin(), m.ids.end()), m.ids.end());
  }
  return meshes;
}

// One mesh's answer: the shape node, with ids, u and v as parallel arrays of equal length.
struct Answer {
  loom::dg::Node* shape;
  std::vector<int> ids;
  std::vector<float> u, v;
};

}  // namespace

MPxPolyTweakUVCommand::MPxPolyTweakUVCommand() = default;
MPxPolyTweakUVCommand::~MPxPolyTweakUVCommand() = default;

const char* MPxPolyTweakUVCommand::className() { return "MPxPolyTweakUVCommand"; }

MSyntax MPxPolyTweakUVCommand::newSyntax() {
  MSyntax syntax;
  syntax.setObjectType(MSyntax::kSelectionList);
  syntax.useSelectionAsDefault(true);
  syntax.addFlag("uvs", "uvSetName", MSyntax::kString);
  return syntax;
}

// The base version accepts any arguments; a subclass can read its own flags here.
MStatus MPxPolyTweakUVCommand::parseSyntax(MArgDatabase&) { return MS::kSuccess; }

// The base version leaves both arrays empty. For a mesh with selected UVs, doIt's length check
// then refuses.
MStatus MPxPolyTweakUVCommand::getTweakedUVs(const MObject&, MIntArray&, MFloatArray&, MFloatArray&) {
  return MS::kSuccess;
}

MStatus MPxPolyTweakUVCommand::doIt(const MArgList& args) {
  const std::string name = nameOf(*this);
  auto refuse = [&](const std::string& message) {
    displayError(MString((name + ": " + message).c_str()));
    return MStatus(MS::kFailure);
  };
  MStatus status;
  // Parses against syntax(), the command's registered syntax.
  MArgDatabase parsed(syntax(), args, &status);
  if (!status) return status;
  status = parseSyntax(parsed);
  if (!status) return status;
  MString uvSet;
  if (parsed.isFlagSet("uvs")) parsed.getFlagArgument("uvs", 0, uvSet);
  MSelectionList list;
  status = parsed.getObjects(list);
  if (!status) return status;
  const std::vector<MeshUvs> meshes = selectedUvs(list);
  if (meshes.empty()) return refuse("no UVs are selected");

  // Every mesh answers before any changes, so that a refusal leaves the scene as it was.
  std::vector<Answer> answers;
  for (const MeshUvs& mesh : meshes) {
    loom::api::MeshTarget target;
    target.attach(mesh.shape);
    MIntArray uvList;
    for (int id : mesh.ids) uvList.append(id);
    MFloatArray uPos, vPos;
    status = getTweakedUVs(target.object(), uvList, uPos, vPos);
    if (!status) return status;
    // A position count must match the UV count for each coordinate. For example, 3 UVs with 3 u
    // and 2 v values is refused.
    if (uPos.length() != uvList.length() || vPos.length() != uvList.length())
      return refuse("the command gave " + std::to_string(uPos.length()) + " u and " + std::to_string(vPos.length()) +
                    " v positions for " + std::to_string(uvList.length()) + " UVs");
    Answer answer{target.shape(), {}, {}, {}};
    for (unsigned i = 0; i < uvList.length(); ++i) {
      answer.ids.push_back(uvList[i]);
      answer.u.push_back(uPos[i]);
      answer.v.push_back(vPos[i]);
    }
    answers.push_back(std::move(answer));
  }

  // One GraphEdit gathers the moves for every mesh. If a later mesh fails, undo reverts the meshes
  // already moved.
  auto edit = std::make_shared<loom::uvcmds::GraphEdit>();
  for (const Answer& answer : answers) {
    std::string why;
    if (!loom::uvcmds::moveUvs(*answer.shape, uvSet.asChar(), answer.ids, answer.u, answer.v, *edit, why)) {
      edit->undo();
      return refuse(why);
    }
  }
  // The edit is kept only after every mesh has moved. Before a successful doIt, applied_ is empty,
  // so undoIt and redoIt do nothing.
  applied_ = std::move(edit);
  return MS::kSuccess;
}

MStatus MPxPolyTweakUVCommand::undoIt() {
  if (applied_) applied_->undo();
  return MS::kSuccess;
}

MStatus MPxPolyTweakUVCommand::redoIt() {
  if (applied_) applied_->redo();
  return MS::kSuccess;
}

bool MPxPolyTweakUVCommand::isUndoable() const { return true; }
