#pragma once
// The record of the OpenGL calls a legacy draw makes. The host defines the GL 1.1 entry points that
// plug-in draw code uses (glBegin, glVertex3f, glColor4f, glPushAttrib...): each goes on to the GL
// library's own function and, while recording is on (inside a locator's draw and between
// M3dView::beginGL/endGL), is added to the record as one line, e.g. "glBegin GL_POINTS", "glPointSize 8",
// "glColor4f 1 0 0 1". beginGL and endGL add "beginGL" and "endGL". Each draw of a view starts the record
// afresh.

#include <string>
#include <vector>

namespace loom::view {

void setGlRecording(bool on);
bool glRecording();
void recordGl(const std::string& line);
const std::vector<std::string>& glCalls();
void clearGlCalls();

}  // namespace loom::view
