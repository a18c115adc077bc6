#pragma once

// Internal to the UV operations: where a UV map's border runs over itself. A map can have every triangle
// upright and still lay one part of a shell over another (a hole's border folded out over the shell, an
// outline that winds past itself); its border then crosses itself, and counting such crossings is how the
// overlap is found.

#include <array>
#include <climits>
#include <vector>

#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh::uvops_detail {

using UvEdge = std::array<int, 2>;

// The border of a map given by the directed edges of its faces (each face's corners in order): the edges
// that do not run both ways equally often, each the way its faces run it (so that, for faces turning
// counter-clockwise, the shell lies on its left), in ascending order of (lower UV, higher UV).
std::vector<UvEdge> borderEdges(const std::vector<UvEdge>& faceEdges);

// Pairs of border edges that meet (cross, touch or overlap) without sharing an end UV, up to `limit`
// (counting stops there; 1 answers whether there is any). Each pair is counted once, and with `met` both
// its edges are listed there. With a `clearance`, two edges also meet when they come closer than that
// share of their mean length: borders that all but touch are a crossing waiting for the map to be moved,
// scaled or stored at another precision.
int countBorderCrossings(const std::vector<Vec2d>& uv, const std::vector<UvEdge>& border, int limit = INT_MAX,
                         std::vector<UvEdge>* met = nullptr, double clearance = 0.0);

}  // namespace loom::mesh::uvops_detail
