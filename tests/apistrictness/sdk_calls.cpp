// Calls that a plug-in built for the host's API version 201500 may and may not make: our headers must
// reject whatever the host's own headers reject, or plug-in code that builds here fails to build there.
//
// Built as it stands, this file holds the accepted forms and must compile. Built with -DREJECT_<case>,
// it adds the one call of that case that the host's headers refuse, on the line marked "rejected: <case>",
// and the compiler must refuse it there (expect_compile_error.cmake checks both).

#include <maya/MDGContext.h>
#include <maya/MDagPath.h>
#include <maya/MFnData.h>
#include <maya/MFnGenericAttribute.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshFaceVertex.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

// The accepted forms: what a plug-in author writes (copy into a local where a non-const one is wanted).
void acceptedForms(const MDagPath& path, const MObject& constComponent, const MIntArray& constIds,
                   const MPointArray& constPoints, MPlug& plug) {
  MObject& null = MObject::kNullObj;  // not const
  (void)null;

  MFnSingleIndexedComponent fn;
  MObject made = fn.create(MFn::kMeshVertComponent);
  MIntArray ids(constIds);
  fn.addElements(ids);

  MObject component(constComponent);
  MObject mesh = path.node();
  MItMeshVertex vertices(mesh);
  MItMeshVertex someVertices(path, component);
  MItMeshVertex allVertices(path);
  MItMeshEdge edges(path, component);
  MItMeshPolygon polygons(path, component);
  MItMeshFaceVertex faceVertices(path, component);
  vertices.reset(mesh);
  polygons.reset(path, component);

  MSelectionList list;
  MDagPath first;
  list.getDagPath(0, first);
  list.getDagPath(0, first, component);

  MFnGenericAttribute generic;
  generic.addAccept(MFnData::kIntArray);

  plug.setValue(made);
  MStatus status;
  plug.asDouble(MDGContext::fsNormal, &status);
  plug.asDouble();

  MFnMesh meshFn(path);
  MPointArray points(constPoints);
  meshFn.setPoints(points);
  MPoint position;
  meshFn.getPoint(0, position);
  const int firstId = constIds.length() > 0 ? constIds[0] : -1;
  (void)firstId;
}

#if defined(REJECT_addElementsConstArray)
void rejected(const MIntArray& constIds) {
  MFnSingleIndexedComponent fn;
  fn.create(MFn::kMeshVertComponent);
  fn.addElements(constIds);  // rejected: addElementsConstArray
}
#endif

#if defined(REJECT_vertexIteratorConstMesh)
void rejected(const MObject& mesh) {
  MItMeshVertex it(mesh);  // rejected: vertexIteratorConstMesh
}
#endif

#if defined(REJECT_vertexIteratorConstComponent)
void rejected(const MDagPath& path, const MObject& component) {
  MItMeshVertex it(path, component);  // rejected: vertexIteratorConstComponent
}
#endif

#if defined(REJECT_edgeIteratorConstComponent)
void rejected(const MDagPath& path, const MObject& component) {
  MItMeshEdge it(path, component);  // rejected: edgeIteratorConstComponent
}
#endif

#if defined(REJECT_polygonIteratorConstMesh)
void rejected(const MObject& mesh) {
  MItMeshPolygon it(mesh);  // rejected: polygonIteratorConstMesh
}
#endif

#if defined(REJECT_polygonIteratorTemporaryComponent)
void rejected(const MDagPath& path) {
  MFnSingleIndexedComponent fn;
  MItMeshPolygon it(path, fn.create(MFn::kMeshPolygonComponent));  // rejected: polygonIteratorTemporaryComponent
}
#endif

#if defined(REJECT_faceVertexIteratorConstComponent)
void rejected(const MDagPath& path, const MObject& component) {
  MItMeshFaceVertex it(path, component);  // rejected: faceVertexIteratorConstComponent
}
#endif

#if defined(REJECT_iteratorResetConstComponent)
void rejected(const MDagPath& path, const MObject& component) {
  MItMeshEdge it(path);
  it.reset(path, component);  // rejected: iteratorResetConstComponent
}
#endif

#if defined(REJECT_laterGenericAttributeName)
void rejected() {
  MFnGenericAttribute generic;
  generic.addDataAccept(MFnData::kIntArray);  // rejected: laterGenericAttributeName
}
#endif

#if defined(REJECT_plugSetValueConstObject)
void rejected(MPlug& plug, const MObject& data) {
  plug.setValue(data);  // rejected: plugSetValueConstObject
}
#endif

#if defined(REJECT_plugReadWithoutContext)
void rejected(const MPlug& plug) {
  MStatus status;
  plug.asDouble(&status);  // rejected: plugReadWithoutContext
}
#endif

#if defined(REJECT_floatPointOfAVertex)
void rejected(const MDagPath& path) {
  MFnMesh meshFn(path);
  MFloatPoint position;
  meshFn.getPoint(0, position);  // rejected: floatPointOfAVertex
}
#endif

#if defined(REJECT_addressOfAConstArraysNumber)
const int* rejected(const MIntArray& ids) {
  return &ids[0];  // rejected: addressOfAConstArraysNumber
}
#endif

#if defined(REJECT_setPointsConstArray)
void rejected(const MDagPath& path, const MPointArray& points) {
  MFnMesh meshFn(path);
  meshFn.setPoints(points);  // rejected: setPointsConstArray
}
#endif
