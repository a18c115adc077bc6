/*
 * Cursors are identified only by name. The standard ones are constants named after themselves, and
 * a file cursor carries its file name. Two cursors are equal when their names match.
 */
#include <maya/MCursor.h>

// A default-built cursor equals defaultCursor because they share a name.
MCursor::MCursor() : name_("defaultCursor") {}
MCursor::MCursor(const MString& fileName) : name_(fileName) {}
MCursor::MCursor(Standard, const char* name) : name_(name) {}

bool MCursor::operator==(const MCursor& other) const { return name_ == other.name_; }

const MCursor MCursor::defaultCursor(Standard{}, "defaultCursor");
const MCursor MCursor::crossHairCursor(Standard{}, "crossHairCursor");
const MCursor MCursor::editCursor(Standard{}, "editCursor");
const MCursor MCursor::pencilCursor(Standard{}, "pencilCursor");
const MCursor MCursor::handCursor(Standard{}, "handCursor");
const MCursor MCursor::doubleCrossHairCursor(Standard{}, "doubleCrossHairCursor");
const MCursor MCursor::zoomCursor(Standard{}, "zoomCursor");
const MCursor MCursor::trackCursor(Standard{}, "trackCursor");
const MCursor MCursor::dollyCursor(Standard{}, "dollyCursor");
const MCursor MCursor::rotateCursor(Standard{}, "rotateCursor");
