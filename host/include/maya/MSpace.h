#pragma once
// MSpace: the coordinate space a position or transformation is given in.

class MSpace {
 public:
  enum Space {
    kInvalid = 0,
    kTransform = 1,      // the space of a transform's own attributes
    kPreTransform = 2,   // before the node's transform: object space
    kPostTransform = 3,  // after the node's transform
    kWorld = 4,          // after every transform above the node
    kLast = 5,
    kObject = kPreTransform,
  };
};
