// The live link of a UV proxy object: the host callbacks that carry every edit of the proxy back into its
// source mesh's UVs, and end the link when the proxy goes. Both take the link's record as client data.
#pragma once

#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

struct uvLinkRecord;

// Dirty-plug callback of the proxy's shape and transform: writes the proxy's vertex positions back as UVs.
void onUVProxyDirty(MObject& node, MPlug& plug, void* clientData);
// Node-destroyed callback of the proxy's shape: frees the record.
void onUVProxyDestroyed(void* clientData);

// One update of the link: the proxy's world points as the source's UVs, into the source's UV tweak node
// when it has one, else into the mesh itself. Nothing is written to a node that is gone; a problem is
// shown once until the link works again.
MStatus writeProxyUVs(uvLinkRecord& record);
