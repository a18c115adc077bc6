// The UV object services: links to UV edit and UV marking nodes, the stored edge and vertex selection, the
// marked seams, the stretch colouring of a UV proxy object and the flat UV polygon object.
#include <cmath>

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MDGModifier.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MString.h>

#include "core/polyHelper.h"
#include "uvtools/uvLinkRegistry.h"

namespace {

// Wraps a node name in double quotes for a MEL command line.
MString quoted(const MString& text) { return MString("\"") + text + "\""; }

// The last plug connected to plug, either way (null when none).
MPlug lastConnection(const MPlug& plug) {
  // Connections are asked for in both directions; with several, the last in the array is taken.
  MPlugArray connected;
  plug.connectedTo(connected, true, true);
  if (connected.length() == 0) return MPlug();
  return connected[connected.length() - 1];
}

// The path is a copy, so the caller's path is not extended; a failed lookup answers a null plug.
MPlug shapePlug(MDagPath path, const char* name) {
  path.extendToShape();
  MStatus status;
  MPlug plug = MFnDependencyNode(path.node()).findPlug(name, true, &status);
  return status ? plug : MPlug();
}

// One integer-array attribute of a shape set to ids; a missing attribute shows `missing` when not empty.
void storeIds(MDagPath path, const char* attribute, const MIntArray& ids, const char* missing) {
  // The message shows only when one is given; the plug keeps its old value when the data object
  // cannot be made.
  MPlug plug = shapePlug(path, attribute);
  if (plug.isNull()) {
    if (missing) MGlobal::displayError(missing);
    return;
  }
  MStatus status;
  MFnIntArrayData dataFn;
  MObject data = dataFn.create(ids, &status);
  if (!status) {
    status.perror("error creating a new MObject from a intArray");
    return;
  }
  plug.setValue(data);
}

// Copies each loaded mesh's selected components of one kind into its stored-selection attribute.
template <typename Iterator>
void storeSelection(MFn::Type kind, const char* attribute, const char* missing) {
  // An empty active list returns at once; only items of the requested component kind are visited.
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  if (active.length() == 0) return;
  for (MItSelectionList items(active, kind); !items.isDone(); items.next()) {
    MDagPath path;
    MObject component;
    if (!items.getDagPath(path, component)) continue;
    MIntArray ids;
    MStatus status;
    // Ids are gathered in iterator order before the path moves to its shape. A shape with no
    // selection locator is skipped silently, and one without the attribute reports and moves on.
    for (Iterator it(path, component, &status); status && !it.isDone(); it.next()) ids.append(it.index());
    path.extendToShape();
    MFnDependencyNode shape(path.node());
    if (!polyHelper::hasUVSelectionLocator(shape)) continue;
    if (shapePlug(path, attribute).isNull()) {
      MGlobal::displayError(missing);
      continue;
    }
    storeIds(path, attribute, ids, missing);
  }
}

// Each polygon's area in object space, as the sum of its drawn triangles (MItMeshPolygon::getArea), read
// from the whole mesh's arrays at once.
std::vector<double> objectAreas(const MObject& mesh) {
  // getTriangles gives a triangle count per face and one flat list of three vertices per triangle,
  // so corner advances by 3 and stays aligned with the faces in order. Any failed read answers an
  // empty vector, which the callers' size checks reject.
  std::vector<double> areas;
  MStatus status;
  const MFnMesh fn(mesh, &status);
  MPointArray points;
  MIntArray triangleCounts, triangleVertices;
  if (!status || !fn.getPoints(points, MSpace::kObject) || !fn.getTriangles(triangleCounts, triangleVertices))
    return areas;
  areas.reserve(triangleCounts.length());
  unsigned int corner = 0;
  for (unsigned int f = 0; f < triangleCounts.length(); ++f) {
    double area = 0.0;
    for (int t = 0; t < triangleCounts[f]; ++t, corner += 3) {
      const MPoint& a = points[static_cast<unsigned int>(triangleVertices[corner])];
      const MPoint& b = points[static_cast<unsigned int>(triangleVertices[corner + 1])];
      const MPoint& c = points[static_cast<unsigned int>(triangleVertices[corner + 2])];
      // The area is half the cross product's length: (0,0,0), (2,0,0) and (0,2,0) give 2.
      area += 0.5 * ((b - a) ^ (c - a)).length();
    }
    areas.push_back(area);
  }
  return areas;
}

// Each face's area in the x-z plane.
std::vector<double> uvAreas(const MObject& proxy) {
  std::vector<double> areas;
  MStatus status;
  const MFnMesh fn(proxy, &status);
  MPointArray points;
  MIntArray counts, ids;
  // getVertices gives a count per face and one flat vertex list; corner walks the list face after
  // face, and the corners array is reused at each face's length.
  if (!status || !fn.getPoints(points, MSpace::kObject) || !fn.getVertices(counts, ids)) return areas;
  areas.reserve(counts.length());
  MPointArray corners;
  unsigned int corner = 0;
  for (unsigned int f = 0; f < counts.length(); ++f) {
    corners.setLength(static_cast<unsigned int>(counts[f]));
    for (unsigned int k = 0; k < corners.length(); ++k, ++corner) corners[k] = points[static_cast<unsigned int>(ids[corner])];
    areas.push_back(polyHelper::uvPolygonArea(corners));
  }
  return areas;
}

// White where a face has its group's UV area per unit of 3D area, towards blue where it has less
// (compressed) and towards red where it has more (stretched).
MColor stretchColour(double ratio) {
  if (std::isnan(ratio)) ratio = 1.0;  // no area either way: nothing to compare, shown as even
  // A ratio above 1 means the face has less UV area per 3D area than its group. Red and green fall
  // from 1 at ratio 1 to 0 at ratio 2 and beyond, so 1.5 gives (0.5,0.5,1); an infinite ratio from
  // a face with no UV area clamps to full blue.
  if (ratio > 1.0) {
    const float c = static_cast<float>(1.0 - std::min(ratio - 1.0, 1.0));
    return MColor(c, c, 1.0f, 1.0f);
  }
  // At or below 1, green and blue equal the ratio, so 0.25 gives (1,0.25,0.25) and exactly 1 gives
  // white.
  const float r = static_cast<float>(ratio);
  return MColor(1.0f, r, r, 1.0f);
}

// Colours the proxy's faces by their ratio within their group (groups[i] for face i).
void colourByGroups(MObject& proxy, const std::vector<double>& area3d, const std::vector<double>& areaUv,
                    const std::vector<int>& groups) {
  // Group ids must be non-negative, and groups must be at least as long as the face areas; the
  // group count is the highest id plus one.
  const std::size_t faces = areaUv.size();
  int groupCount = 0;
  for (int g : groups) groupCount = std::max(groupCount, g + 1);
  std::vector<double> sum3d(static_cast<std::size_t>(groupCount), 0.0);
  std::vector<double> sumUv(static_cast<std::size_t>(groupCount), 0.0);
  for (std::size_t i = 0; i < faces; ++i) {
    sum3d[static_cast<std::size_t>(groups[i])] += area3d[i];
    sumUv[static_cast<std::size_t>(groups[i])] += areaUv[i];
  }
  MColorArray colours;
  MIntArray ids;
  for (std::size_t i = 0; i < faces; ++i) {
    const std::size_t g = static_cast<std::size_t>(groups[i]);
    // Divides group density by face density, and the factors of 100 cancel. Group sums of 10 (3D)
    // and 5 (UV) with a face of 2 and 0.5 give 0.5 / 0.25 = 2, which shows full blue.
    const double ratio = (sumUv[g] * 100.0 / sum3d[g]) / (areaUv[i] * 100.0 / area3d[i]);
    colours.append(stretchColour(ratio));
    ids.append(static_cast<int>(i));
  }
  MFnMesh fn(proxy);
  // Existing colours are cleared, then face i gets colour i, and the surface is refreshed.
  fn.clearColors();
  if (!fn.setFaceColors(colours, ids)) MGlobal::displayError("cannot set colors on uv object!");
  fn.updateSurface();
}

// Creates the attribute object only; the caller adds it to a node. On failure it reports and hands
// back what create gave; otherwise the attribute is made non-keyable, storable and uncached.
MObject addMessageAttribute(const char* longName, const char* shortName, const char* failure) {
  MStatus status;
  MFnMessageAttribute fn;
  MObject attribute = fn.create(longName, shortName, &status);
  if (!status) {
    MGlobal::displayError(failure);
    return attribute;
  }
  fn.setKeyable(false);
  fn.setStorable(true);
  fn.setCached(false);
  return attribute;
}

}  // namespace

// True only when inMesh's last connection comes from a uvEditNode whose own inUVPolyMesh is
// connected. Only a missing inMesh reports an error; every other false answer is silent.
bool polyHelper::isDrivenByUVEditNode(const MDagPath& mesh) {
  MStatus status;
  const MFnMesh fn(mesh, &status);
  const MPlug inMesh = status ? fn.findPlug("inMesh", true, &status) : MPlug();
  if (!status || inMesh.isNull()) {
    MGlobal::displayError("cannot find the inMesh attribute");
    return false;
  }
  if (!inMesh.isConnected()) return false;
  const MPlug source = lastConnection(inMesh);
  if (source.isNull()) return false;
  const MFnDependencyNode node(source.node());
  if (node.typeName() != "uvEditNode") return false;
  const MPlug polyInput = node.findPlug("inUVPolyMesh", true, &status);
  return status && !polyInput.isNull() && polyInput.isConnected();
}

// A registry lookup only; the scene's connections are not examined.
bool polyHelper::hasUVProxyLink(const MDagPath& path) { return uvLinkRegistry::findByProxy(path) != nullptr; }

// A connection to any other node type reports an error and answers false.
bool polyHelper::hasUVSelectionLocator(MFnDependencyNode& shape) {
  MStatus status;
  const MPlug link = shape.findPlug("ktUvSelLocatorMessage", true, &status);
  if (!status || link.isNull() || !link.isConnected()) return false;
  const MPlug other = lastConnection(link);
  if (other.isNull()) return false;
  if (MFnDependencyNode(other.node()).typeName() == "uvSelectionLocator") return true;
  MGlobal::displayError("a connection already exists on the ktUvSelLocatorMessage attribute that is not a uvSelectLocator");
  return false;
}

// One empty array object is written to both attributes. An item without a DAG path, or without the
// edge attribute, is skipped, and its vertex attribute is left untouched as well.
void polyHelper::clearStoredSelection(const MSelectionList& list) {
  for (unsigned int item = 0; item < list.length(); ++item) {
    MDagPath path;
    if (!list.getDagPath(item, path)) continue;
    MPlug edges = shapePlug(path, "ktEdgeSelectionArray");
    if (edges.isNull()) continue;
    MStatus status;
    MFnIntArrayData dataFn;
    MObject empty = dataFn.create(MIntArray(), &status);
    if (!status) {
      status.perror("error creating a new MObject from a intArray");
      continue;
    }
    edges.setValue(empty);
    MPlug vertices = shapePlug(path, "ktVertSelectionArray");
    if (!vertices.isNull()) vertices.setValue(empty);
  }
}

void polyHelper::storeEdgeSelection() {
  // Edge components go to ktEdgeSelectionArray through the shared template.
  storeSelection<MItMeshEdge>(MFn::kMeshEdgeComponent, "ktEdgeSelectionArray",
                              "Object does not have a selected edge array. Try loading the object again!");
}

void polyHelper::storeVertexSelection() {
  storeSelection<MItMeshVertex>(MFn::kMeshVertComponent, "ktVertSelectionArray",
                                "Object does not have a selected vert array. Try loading the object again!");
}

MSelectionList polyHelper::getMarkedEdges(MDagPath& mesh) {
  // The path is extended first so the returned list names the shape; a missing attribute reports
  // and gives a list with an empty edge component.
  mesh.extendToShape();
  MIntArray ids;
  const MPlug plug = shapePlug(mesh, "ktUvMarkedEdgeArray");
  if (plug.isNull()) {
    MStatus(MS::kFailure).perror("cannot find ktUvMarkedEdgeArray attribute");
  } else {
    MObject data;
    if (plug.getValue(data) && !data.isNull()) ids = MFnIntArrayData(data).array();
  }
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(MFn::kMeshEdgeComponent);
  fn.addElements(ids);
  MSelectionList list;
  list.add(mesh, component, false);
  return list;
}

// A shoelace sum over x and z with y ignored, taken as an absolute value so winding does not
// matter. The square (0,0), (1,0), (1,1), (0,1) in x-z gives 1; an empty array gives 0.
double polyHelper::uvPolygonArea(const MPointArray& points) {
  const unsigned int n = points.length();
  double twice = 0.0;
  for (unsigned int i = 0; i < n; ++i) {
    const MPoint& a = points[i];
    const MPoint& b = points[(i + 1) % n];
    twice += a.x * b.z - a.z * b.x;
  }
  return std::fabs(twice / 2.0);
}

void polyHelper::showUVStretch(MObject& uvProxy, MObject& mesh) {
  // The whole mesh forms one group, so each face is compared with the mesh-wide ratio; the face
  // counts must match or nothing is coloured.
  const std::vector<double> area3d = objectAreas(mesh);
  const std::vector<double> areaUv = uvAreas(uvProxy);
  if (area3d.size() != areaUv.size()) return;
  colourByGroups(uvProxy, area3d, areaUv, std::vector<int>(areaUv.size(), 0));
}

void polyHelper::showUVShellStretch(MObject& uvProxy, MObject& mesh) {
  MStatus status;
  const MFnMesh meshFn(mesh, &status);
  if (!status) return;
  MIntArray shellOfUv;
  unsigned int shellCount = 0;
  // Gives one shell id per UV. The proxy must have one vertex per UV, as createUVPolyObject builds
  // it, or nothing is coloured.
  if (!meshFn.getUvShellsIds(shellOfUv, shellCount)) return;
  const MFnMesh proxyFn(uvProxy, &status);
  if (!status || static_cast<unsigned int>(proxyFn.numVertices()) != shellOfUv.length()) return;
  // Proxy vertex j stands for UV j; a face whose UVs span shells goes with the highest of them.
  std::vector<int> shellOfFace;
  MIntArray counts, vertices;
  proxyFn.getVertices(counts, vertices);
  shellOfFace.reserve(counts.length());
  unsigned int corner = 0;
  // corner walks the flat vertex list face after face, as the area readers do.
  for (unsigned int f = 0; f < counts.length(); ++f) {
    int shell = 0;
    for (int k = 0; k < counts[f]; ++k, ++corner) shell = std::max(shell, shellOfUv[static_cast<unsigned int>(vertices[corner])]);
    shellOfFace.push_back(shell);
  }
  const std::vector<double> area3d = objectAreas(mesh);
  const std::vector<double> areaUv = uvAreas(uvProxy);
  // The areas and shells must cover the same faces before colouring.
  if (area3d.size() != areaUv.size() || shellOfFace.size() != areaUv.size()) return;
  colourByGroups(uvProxy, area3d, areaUv, shellOfFace);
}

void polyHelper::createUVPolyObject(MDagPath& source) {
  MStatus status;
  MFnMesh sourceFn(source, &status);
  MString uvSet;
  if (status) sourceFn.getCurrentUVSetName(uvSet);
  MFloatArray us, vs;
  // The UVs and their per-face assignment come from the source's current UV set.
  if (!status || !sourceFn.getUVs(us, vs, &uvSet)) {
    MGlobal::displayError("could not get uvs");
    return;
  }
  MIntArray counts, connects;
  if (!sourceFn.getAssignedUVs(counts, connects, &uvSet)) {
    MGlobal::displayError("could not get uv index information");
    return;
  }
  MFloatPointArray points;
  // UV j becomes vertex j at (u, -1.1, v), flat in the x-z plane that uvPolygonArea measures. The
  // faces reuse the assigned UV counts and ids, so proxy face i follows source face i.
  for (unsigned int j = 0; j < us.length(); ++j) points.append(MFloatPoint(us[j], -1.1f, vs[j], 1.0f));
  MFnMesh uvFn;
  uvFn.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points, counts, connects,
              MObject::kNullObj, &status);
  if (!status) {
    MGlobal::displayError("could not create mesh!\n");
    return;
  }
  uvFn.updateSurface();

  // Both message attributes are created here. The proxy always receives its own; the source shape
  // receives ktUvMessage only when it has none yet.
  const MObject polyLink = addMessageAttribute("ktUvPolygonObject", "ktuvpoly", "error creating uv object message attribute!");
  const MObject meshLink = addMessageAttribute("ktUvMessage", "ktuvmessage", "error creating selected object message attribute!");
  if (!uvFn.addAttribute(polyLink, MFnDependencyNode::kLocalDynamicAttr))
    MGlobal::displayError("error adding the uv object message attribute to the object!");
  source.extendToShape();
  MFnDependencyNode sourceShape(source.node());
  MStatus found;
  // Checked so that a source which already has ktUvMessage does not get it added twice.
  const MPlug existing = sourceShape.findPlug("ktUvMessage", true, &found);
  if (!found || existing.isNull())
    if (!sourceShape.addAttribute(meshLink, MFnDependencyNode::kLocalDynamicAttr))
      MGlobal::displayError("error adding the selected object message attribute to the object!");

  // Puts the proxy into the default shading group so it draws shaded; the name is quoted for MEL.
  MGlobal::executeCommand(MString("sets -e -fe initialShadingGroup ") + quoted(uvFn.name()), false, false);
  // source now names the shape, whose ktUvMessage receives the link.
  MFnMesh sourceShapeFn(source);
  connectUVEditNode(uvFn, sourceShapeFn);
}

// The UV polygon object is tied to its mesh by its message link only. An edit node between them would
// need history deleted with no undo record, and would read the object's unscaled UVs at the proxy's
// scale; a UV-driven mesh is made by the UV object command instead.
void polyHelper::connectUVEditNode(MFnMesh& uvObject, MFnMesh& source) {
  MStatus status;
  // The proxy's ktUvPolygonObject becomes the source plug into the mesh's ktUvMessage; if either
  // plug is missing, the method reports and connects nothing.
  const MPlug polyLink = uvObject.findPlug("ktUvPolygonObject", true, &status);
  if (!status || polyLink.isNull()) {
    MGlobal::displayError("cannot find the uv message attribute");
    return;
  }
  const MPlug meshLink = source.findPlug("ktUvMessage", true, &status);
  if (!status || meshLink.isNull()) {
    MGlobal::displayError("cannot find the selected objects message attribute");
    return;
  }
  MDGModifier modifier;
  modifier.connect(polyLink, meshLink);
  // The modifier's doIt makes the connection; a failure is only reported.
  if (!modifier.doIt()) MGlobal::displayError("cannot connect the uv message to the selected objects message");
}

// Rebuilds the source's object-space geometry and current-set UVs as a new mesh, then marks it an
// intermediate object; any failure reports and answers a null object.
MObject polyHelper::createIntermediateCopy(MFnMesh& source) {
  MIntArray counts, connects;
  source.getVertices(counts, connects);
  MFloatPointArray points;
  source.getPoints(points, MSpace::kObject);
  MString uvSet;
  source.getCurrentUVSetName(uvSet);
  MFloatArray us, vs;
  if (!source.getUVs(us, vs, &uvSet)) {
    MGlobal::displayError("could not get uvs");
    return MObject::kNullObj;
  }
  MIntArray uvCounts, uvIds;
  if (!source.getAssignedUVs(uvCounts, uvIds, &uvSet)) {
    MGlobal::displayError("could not get uv index information");
    return MObject::kNullObj;
  }
  MStatus status;
  MFnMesh copy;
  const MObject transform = copy.create(static_cast<int>(points.length()), static_cast<int>(counts.length()), points,
                                        counts, connects, us, vs, MObject::kNullObj, &status);
  if (!status) {
    MGlobal::displayError("could not create object");
    return MObject::kNullObj;
  }
  // create already holds the UV values; assignUVs maps them to the face corners.
  copy.assignUVs(uvCounts, uvIds, &uvSet);
  MDagPath path;
  if (!copy.getPath(path)) {
    MGlobal::displayError("cannot get the dagePath to the new node");
    return MObject::kNullObj;
  }
  // Without the plug, the new transform is deleted before null is returned.
  MPlug intermediate = copy.findPlug("intermediateObject", true, &status);
  if (!status || intermediate.isNull()) {
    MGlobal::displayError("cannot find intermediateObject plug");
    MDGModifier modifier;
    modifier.deleteNode(transform);
    modifier.doIt();
    return MObject::kNullObj;
  }
  intermediate.setValue(true);
  return path.node();
}
