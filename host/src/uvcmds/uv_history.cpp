#include "uvcmds/uv_history.h"

#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/node_type.h"
#include "dg/poly_history.h"
#include "dg/scene.h"
#include "scenecmds/scene_edits.h"

namespace loom::uvcmds {
namespace {

bool gHistoryOn = true;

std::shared_ptr<const mesh::Mesh> meshAt(dg::Node& node, const dg::Attribute* attr) {
  auto* data = dynamic_cast<const dg::MeshData*>(dg::valueOrDefault(dg::evaluate(node, dg::pathOf(attr)), *attr).data.get());
  return data ? data->mesh() : nullptr;
}

std::string stringAt(dg::Node& node, const dg::Attribute* attr) {
  auto* data = dynamic_cast<const dg::StringData*>(dg::valueOrDefault(dg::evaluate(node, dg::pathOf(attr)), *attr).data.get());
  return data ? data->value.asChar() : "";
}

// The polyTweakUV node feeding the shape's inMesh directly and tweaking the set `setName`, or null.
dg::Node* tweakNodeAbove(dg::Node& shape, const std::string& setName) {
  const dg::BuiltinAttributes& b = dg::builtins();
  dg::Connection* feed = dg::inputConnection(shape, dg::pathOf(b.inMesh));
  if (!feed || !feed->src->hasFn(MFn::kPolyTweakUV) || feed->srcPath.leaf() != b.uvTweakOutput) return nullptr;
  dg::Node& node = *feed->src;
  auto input = meshAt(node, b.uvTweakInput);
  if (!input) return nullptr;
  const int own = input->findUvSet(stringAt(node, b.uvSetName));
  return own >= 0 && input->uvSet(own).name == setName ? &node : nullptr;
}

// Writes the tweaks that take the node's input UVs `ids` to (u, v); the other elements keep theirs.
MStatus writeTweaks(dg::Node& node, const std::string& setName, const std::vector<int>& ids,
                    const std::vector<float>& u, const std::vector<float>& v, std::string& why) {
  const dg::BuiltinAttributes& b = dg::builtins();
  auto input = meshAt(node, b.uvTweakInput);
  const int set = input ? input->findUvSet(setName) : -1;
  if (set < 0) return why = "the UV tweak node has no UV set " + setName, MS::kFailure;
  const mesh::UvSet& in = input->uvSet(set);
  dg::PlugData* tweaks = node.storage(dg::pathOf(b.uvTweak), true);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (ids[k] < 0 || ids[k] >= in.numUvs()) return why = "no UV " + std::to_string(ids[k]), MS::kInvalidParameter;
    dg::PlugData& element = tweaks->elements[ids[k]];
    dg::shapeFor(element, *b.uvTweak);
    const std::size_t at = static_cast<std::size_t>(ids[k]);
    // The tweak is what takes the incoming UV to the new one, so that the output is the new UV itself.
    element.children[0].value = {true, static_cast<double>(static_cast<float>(double(u[k]) - double(in.u[at]))), nullptr};
    element.children[1].value = {true, static_cast<double>(static_cast<float>(double(v[k]) - double(in.v[at]))), nullptr};
  }
  dg::plugChanged(node, dg::pathOf(b.uvTweak));
  return MS::kSuccess;
}

}  // namespace

bool constructionHistoryOn() { return gHistoryOn; }
void setConstructionHistoryOn(bool on) { gHistoryOn = on; }

bool editsGoToHistory(const dg::Node& shape) { return gHistoryOn || dg::shapeHasHistory(shape); }

void GraphEdit::add(std::function<void()> undo, std::function<void()> redo) {
  steps_.push_back({std::move(undo), std::move(redo)});
}

void GraphEdit::undo() const {
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) step->undo();
}

void GraphEdit::redo() const {
  for (const Step& step : steps_) step.redo();
}

void GraphEdit::changeValues(const std::vector<std::pair<dg::Node*, const dg::Attribute*>>& slots,
                             const std::function<void()>& change) {
  scenecmds::ValueSnapshot before;
  for (const auto& [node, attr] : slots) before.capture(*node, attr);
  change();
  scenecmds::ValueSnapshot after;
  for (const auto& [node, attr] : slots) after.capture(*node, attr);
  add([before] { before.restore(); }, [after] { after.restore(); });
}

MStatus insertAboveShape(dg::Node& shape, const std::string& type, dg::Node*& node, GraphEdit& edit,
                         std::string& why) {
  auto record = std::make_shared<dg::HistoryInsertion>();
  const MStatus status = dg::insertModifier(shape, dg::ModifierSpec(type), *record, &why);
  if (!status) return status;
  node = record->modifier();
  edit.add([record] { dg::undoInsertion(*record); }, [record] { dg::redoInsertion(*record); });
  return MS::kSuccess;
}

MStatus moveUvs(dg::Node& shape, const std::string& uvSet, const std::vector<int>& ids, const std::vector<float>& u,
                const std::vector<float>& v, GraphEdit& edit, std::string& why, dg::Node** tweakNode) {
  if (tweakNode) *tweakNode = nullptr;
  const dg::BuiltinAttributes& b = dg::builtins();
  auto current = dg::shapeOutputMesh(shape);
  const int set = current ? current->findUvSet(uvSet) : -1;
  if (set < 0) return why = shape.name + " has no UV set " + (uvSet.empty() ? "" : uvSet), MS::kFailure;
  const std::string setName = current->uvSet(set).name;
  if (!editsGoToHistory(shape)) {
    std::vector<float> newU = current->uvSet(set).u, newV = current->uvSet(set).v;
    for (std::size_t k = 0; k < ids.size(); ++k) {
      if (ids[k] < 0 || static_cast<std::size_t>(ids[k]) >= newU.size())
        return why = "no UV " + std::to_string(ids[k]) + " on " + shape.name, MS::kInvalidParameter;
      newU[static_cast<std::size_t>(ids[k])] = u[k];
      newV[static_cast<std::size_t>(ids[k])] = v[k];
    }
    std::shared_ptr<mesh::Mesh> changed = dg::copyMesh(*current);
    if (!changed->setUvs(setName, std::move(newU), std::move(newV), &why)) return MS::kFailure;
    return replaceGeometry(shape, std::move(changed), edit);
  }
  dg::Node* node = tweakNodeAbove(shape, setName);
  if (!node) {
    const MStatus status = insertAboveShape(shape, "polyTweakUV", node, edit, why);
    if (!status) return status;
    edit.changeValues({{node, b.uvSetName}}, [&] {
      dg::Value name;
      name.set = true;
      name.data = std::make_shared<dg::StringData>(MString(setName.c_str()));
      dg::writeValue(*node, dg::pathOf(b.uvSetName), name);
    });
  }
  if (tweakNode) *tweakNode = node;
  MStatus status;
  edit.changeValues({{node, b.uvTweak}}, [&] { status = writeTweaks(*node, setName, ids, u, v, why); });
  return status;
}

MStatus replaceGeometry(dg::Node& shape, std::shared_ptr<const mesh::Mesh> mesh, GraphEdit& edit) {
  const dg::BuiltinAttributes& b = dg::builtins();
  MStatus status;
  edit.changeValues({{&shape, b.cachedInMesh}, {&shape, b.inMesh}, {&shape, b.pnts}},
                    [&] { status = dg::setShapeGeometry(shape, std::move(mesh)); });
  return status;
}

}  // namespace loom::uvcmds
