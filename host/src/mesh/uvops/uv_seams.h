#pragma once

#include <string>
#include <vector>

namespace loom::mesh {

class Mesh;

// Cuts the UV map along edges: at each end of a cut edge, the faces around the vertex that still join
// through uncut edges keep one UV, and every other such group gets a UV of its own at the same place (new
// ids appended). An end where nothing separates the faces (the tip of a cut that ends inside the map)
// stays whole, so a lone inner edge changes nothing. Refused, with the mesh unchanged: an unknown set, an
// edge id out of range.
bool cutUvEdges(Mesh& mesh, const std::vector<int>& edges, const std::string& uvSet = "",
                std::string* error = nullptr);

// Sews the UV map along edges of two mapped faces: the UVs on both sides of each end become one. With
// `moveShells`, two different shells are first joined the way the host's sew-move does it: the smaller (by
// UV area) is turned, scaled and moved, as one piece with everything sewn to it so far, so that its side of
// the edge lies on the other's (mirrored first when the two run opposite ways); edges are taken in
// ascending id. Merged UVs take the mean of their positions and keep the lowest id; the others are removed
// and the ids above them compacted (*uvMap, when given, maps old ids to new ones). Edges with other than two
// mapped faces are skipped; when no edge has two sides to sew, the set is left as it is, not written. Refused, with the mesh unchanged: an unknown set, an edge id out of range.
bool sewUvEdges(Mesh& mesh, const std::vector<int>& edges, bool moveShells, const std::string& uvSet = "",
                std::vector<int>* uvMap = nullptr, std::string* error = nullptr);

}  // namespace loom::mesh
