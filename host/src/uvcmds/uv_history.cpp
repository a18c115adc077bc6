#include "uvcmds/uv_history.h"

#include <algorithm>
#include <functional>

#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/node_type.h"
#include "dg/poly_history.h"
#include "dg/scene.h"
#include "scenecmds/construction_history.h"
#include "scenecmds/scene_edits.h"

namespace loom::uvcmds {
namespace {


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

// The tweaks of some elements of a polyTweakUV node before and after an edit; only those are kept, since
// an edit usually touches a part of a large array.
struct TweakChange {
  dg::NodePtr node;
  std::vector<int> ids;
  std::vector<char> existed;
  std::vector<double> oldU, oldV, newU, newV;
  bool increasing = true;  // ids strictly increasing, as an edit lists what it changed

  void apply(bool after) const {
    if (!node->alive) return;
    const dg::Attribute* uvTweak = dg::builtins().uvTweak;
    dg::PlugData* tweaks = node->storage(dg::pathOf(uvTweak), true);
    // Tweaks written by edits stay packed numbers, two per UV, until someone reads or writes an element
    // as a plug. Elements already made into plugs stay so: a child never written reads as its default,
    // where packing it would make it written.
    if (increasing && (tweaks->elements.packed() || tweaks->elements.empty()) &&
        dg::packedWidth(*uvTweak) == 2)
      applyPacked(tweaks->elements.editablePacked(*uvTweak), after);
    else
      applyToElements(*tweaks, *uvTweak, after);
    dg::plugChanged(*node, dg::pathOf(uvTweak));
  }

 private:
  void applyToElements(dg::PlugData& tweaks, const dg::Attribute& uvTweak, bool after) const {
    for (std::size_t k = 0; k < ids.size(); ++k) {
      if (!after && !existed[k]) {
        tweaks.elements.erase(ids[k]);
        continue;
      }
      dg::PlugData& element = tweaks.elements[ids[k]];
      dg::shapeFor(element, uvTweak);
      element.children[0].value = {true, after ? newU[k] : oldU[k], nullptr};
      element.children[1].value = {true, after ? newV[k] : oldV[k], nullptr};
    }
  }

  void applyPacked(dg::PackedNumbers& tweaks, bool after) const {
    if (after) {
      const double* columns[] = {newU.data(), newV.data()};
      tweaks.setElements(ids, columns);
      return;
    }
    std::vector<int> restored, removed;
    std::vector<double> u, v;
    for (std::size_t k = 0; k < ids.size(); ++k) {
      if (!existed[k]) {
        removed.push_back(ids[k]);
        continue;
      }
      restored.push_back(ids[k]);
      u.push_back(oldU[k]);
      v.push_back(oldV[k]);
    }
    const double* columns[] = {u.data(), v.data()};
    tweaks.setElements(restored, columns);
    tweaks.removeElements(removed);
  }
};

// The U and V tweaks held in `tweaks` for UV `id` before an edit; false when it has no element there.
bool oldTweak(const dg::PlugData* tweaks, int id, double& u, double& v) {
  u = v = 0.0;
  if (!tweaks) return false;
  if (const dg::PackedNumbers* packed = tweaks->elements.packed()) {
    const std::size_t at = packed->find(id);
    if (at == packed->count) return false;
    u = packed->values[at * packed->width];
    v = packed->width > 1 ? packed->values[at * packed->width + 1] : 0.0;
    return true;
  }
  const auto found = tweaks->elements.find(id);
  if (found == tweaks->elements.end()) return false;
  const dg::PlugData& old = found->second;
  const dg::Attribute& uvTweak = *dg::builtins().uvTweak;
  if (old.children.size() > 0) u = dg::numberOf(&old.children[0], *uvTweak.children[0]);
  if (old.children.size() > 1) v = dg::numberOf(&old.children[1], *uvTweak.children[1]);
  return true;
}

// Sets the tweaks that take the node's input UVs `ids` to (u, v); the other elements keep theirs.
MStatus writeTweaks(dg::Node& node, const std::string& setName, const std::vector<int>& ids,
                    const std::vector<float>& u, const std::vector<float>& v, GraphEdit& edit, std::string& why) {
  const dg::BuiltinAttributes& b = dg::builtins();
  auto input = meshAt(node, b.uvTweakInput);
  const int set = input ? input->findUvSet(setName) : -1;
  if (set < 0) return why = "the UV tweak node has no UV set " + setName, MS::kFailure;
  const mesh::UvSet& in = input->uvSet(set);
  const dg::PlugData* tweaks = node.storage(dg::pathOf(b.uvTweak), false);
  auto change = std::make_shared<TweakChange>();
  change->node = node.shared_from_this();
  change->ids.reserve(ids.size());
  change->existed.reserve(ids.size());
  for (std::vector<double>* values : {&change->oldU, &change->oldV, &change->newU, &change->newV}) values->reserve(ids.size());
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (ids[k] < 0 || ids[k] >= in.numUvs()) return why = "no UV " + std::to_string(ids[k]), MS::kInvalidParameter;
    double oldU, oldV;
    const bool existed = oldTweak(tweaks, ids[k], oldU, oldV);
    const std::size_t at = static_cast<std::size_t>(ids[k]);
    if (k && ids[k] <= ids[k - 1]) change->increasing = false;
    change->ids.push_back(ids[k]);
    change->existed.push_back(existed);
    change->oldU.push_back(oldU);
    change->oldV.push_back(oldV);
    // The tweak is what takes the incoming UV to the new one, so that the output is the new UV itself.
    change->newU.push_back(static_cast<float>(double(u[k]) - double(in.u[at])));
    change->newV.push_back(static_cast<float>(double(v[k]) - double(in.v[at])));
  }
  change->apply(true);
  edit.add([change] { change->apply(false); }, [change] { change->apply(true); });
  return MS::kSuccess;
}

struct Positions {
  std::vector<int> ids;
  std::vector<float> u, v;
};

// The UVs to give the tweak node: those asked for, and any other UV the shape shows otherwise than the
// node gives it, so that an edit held in the shape's output (an API write on a mesh with history) is kept
// rather than lost when the new tweaks make the history evaluate again.
Positions withHeldEdits(const mesh::Mesh& shown, int set, dg::Node& node, const std::string& setName,
                        const std::vector<int>& ids, const std::vector<float>& u, const std::vector<float>& v) {
  auto given = meshAt(node, dg::builtins().uvTweakOutput);
  const int own = given ? given->findUvSet(setName) : -1;
  const mesh::UvSet& wanted = shown.uvSet(set);
  if (own < 0 || given->uvSet(own).numUvs() != wanted.numUvs()) return {ids, u, v};
  for (int id : ids)
    if (id < 0 || id >= wanted.numUvs()) return {ids, u, v};  // refused by writeTweaks
  // What each UV is to be: as asked, else as shown. Ids asked in ascending order, as an edit lists what it
  // changed, are read beside the set; others are laid over a copy of it (the last of an id repeated wins).
  const bool ascending = std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<int>()) == ids.end();
  const mesh::UvSet& out = given->uvSet(own);
  if (ascending && wanted.u.sharesWith(out.u) && wanted.v.sharesWith(out.v)) {
    // The shape shows the node's very arrays, so it holds no edit of its own: only the UVs asked for can
    // differ from what the node gives, and the rest of the set need not be read.
    Positions asked;
    asked.ids.reserve(ids.size());
    asked.u.reserve(ids.size());
    asked.v.reserve(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
      const auto id = static_cast<std::size_t>(ids[k]);
      if (u[k] == out.u[id] && v[k] == out.v[id]) continue;
      asked.ids.push_back(ids[k]);
      asked.u.push_back(u[k]);
      asked.v.push_back(v[k]);
    }
    return asked;
  }
  std::vector<float> laidU, laidV;
  if (!ascending) {
    laidU = wanted.u, laidV = wanted.v;
    for (std::size_t k = 0; k < ids.size(); ++k) {
      laidU[static_cast<std::size_t>(ids[k])] = u[k];
      laidV[static_cast<std::size_t>(ids[k])] = v[k];
    }
  }
  // Read through plain pointers, as the lists written as it goes would otherwise make every read go
  // through the sets' shared arrays again.
  const float* newU = ascending ? wanted.u.data() : laidU.data();
  const float* newV = ascending ? wanted.v.data() : laidV.data();
  const float *outU = out.u.data(), *outV = out.v.data();
  const int count = wanted.numUvs();
  Positions all;
  std::size_t next = 0;
  for (int id = 0; id < count; ++id) {
    float nu = newU[id], nv = newV[id];
    if (ascending && next < ids.size() && ids[next] == id) {
      nu = u[next];
      nv = v[next];
      ++next;
    }
    if (nu == outU[id] && nv == outV[id]) continue;
    all.ids.push_back(id);
    all.u.push_back(nu);
    all.v.push_back(nv);
  }
  return all;
}

}  // namespace

bool editsGoToHistory(const dg::Node& shape) {
  return scenecmds::constructionHistoryOn() || dg::shapeHasHistory(shape);
}

void GraphEdit::add(std::function<void()> undo, std::function<void()> redo) {
  if (steps_.empty()) steps_.reserve(4);  // an edit of one mesh takes a few steps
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
  scenecmds::ValueSnapshot before, after;
  before.reserve(slots.size());
  after.reserve(slots.size());
  for (const auto& [node, attr] : slots) before.capture(*node, attr);
  change();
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
  const Positions all = withHeldEdits(*current, set, *node, setName, ids, u, v);
  return writeTweaks(*node, setName, all.ids, all.u, all.v, edit, why);
}

MStatus replaceGeometry(dg::Node& shape, std::shared_ptr<const mesh::Mesh> mesh, GraphEdit& edit) {
  const dg::BuiltinAttributes& b = dg::builtins();
  MStatus status;
  edit.changeValues({{&shape, b.cachedInMesh}, {&shape, b.inMesh}, {&shape, b.pnts}},
                    [&] { status = dg::setShapeGeometry(shape, std::move(mesh)); });
  return status;
}

}  // namespace loom::uvcmds
