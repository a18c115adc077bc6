// The GL 1.1 entry points of legacy draw code, recorded and passed on to the GL library. These
// definitions come before the library's in the lookup order of the host and of plug-ins (the host library
// is loaded before the GL library it links), and each finds the library's own function with RTLD_NEXT.

#include "view/gl_recorder.h"

#include <dlfcn.h>

#include <GL/gl.h>

#include <cstdio>

#include "core/number_format.h"

namespace loom::view {

namespace {

// One record for the whole process: `on` gates recording, and `calls` keeps every line until
// clearGlCalls.
struct Recorder {
  bool on = false;
  std::vector<std::string> calls;
};

Recorder& recorder() {
  static Recorder r;
  return r;
}

std::string num(double v) { return formatDouble(v); }

// Listed values print by name. Any other value prints in hex, e.g. 4660 as "0x1234".
std::string enumName(GLenum value) {
  switch (value) {
    case GL_POINTS: return "GL_POINTS";
    case GL_LINES: return "GL_LINES";
    case GL_LINE_LOOP: return "GL_LINE_LOOP";
    case GL_LINE_STRIP: return "GL_LINE_STRIP";
    case GL_TRIANGLES: return "GL_TRIANGLES";
    case GL_TRIANGLE_STRIP: return "GL_TRIANGLE_STRIP";
    case GL_TRIANGLE_FAN: return "GL_TRIANGLE_FAN";
    case GL_QUADS: return "GL_QUADS";
    case GL_POLYGON: return "GL_POLYGON";
    case GL_BLEND: return "GL_BLEND";
    case GL_POLYGON_STIPPLE: return "GL_POLYGON_STIPPLE";
    case GL_POINT_SMOOTH: return "GL_POINT_SMOOTH";
    case GL_LINE_SMOOTH: return "GL_LINE_SMOOTH";
    case GL_LINE_STIPPLE: return "GL_LINE_STIPPLE";
    case GL_DEPTH_TEST: return "GL_DEPTH_TEST";
    case GL_LIGHTING: return "GL_LIGHTING";
    case GL_CULL_FACE: return "GL_CULL_FACE";
    default: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Bitfields always print as hex, since a mask can combine several bits.
std::string hex(GLbitfield value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// RTLD_NEXT finds the next definition of `name` after this object in lookup order, so a wrapper
// reaches the GL library's function rather than itself. The result is null when there is none.
template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// These only touch the record. Turning recording off keeps the lines already recorded.
void setGlRecording(bool on) { recorder().on = on; }
bool glRecording() { return recorder().on; }
void recordGl(const std::string& line) { recorder().calls.push_back(line); }
const std::vector<std::string>& glCalls() { return recorder().calls; }
// Clearing empties the lines but leaves `on` as it was.
void clearGlCalls() { recorder().calls.clear(); }

}  // namespace loom::view

using loom::view::enumName;
using loom::view::glRecording;
using loom::view::hex;
using loom::view::num;
using loom::view::real;
using loom::view::recordGl;

// Each wrapper: record when on, then call the library's function (found once).
#define LOOM_GL_FORWARD(name, type, ...)                       \
  static const auto next = real<type>(#name);                  \
  if (next) next(__VA_ARGS__)

extern "C" {

// The line is recorded before the call is passed on, and only while recording is on. Forwarding
// happens whether or not recording is on. If the library's glBegin cannot be found, the call goes
// nowhere.
void GLAPIENTRY glBegin(GLenum mode) {
  if (glRecording()) recordGl("glBegin " + enumName(mode));
  LOOM_GL_FORWARD(glBegin, void (*)(GLenum), mode);
}

void GLAPIENTRY glEnd(void) {
  if (glRecording()) recordGl("glEnd");
  // This is the same one-time lookup as LOOM_GL_FORWARD, written out for a function without
  // arguments.
  static const auto next = real<void (*)()>("glEnd");
  if (next) next();
}

// Floats are widened to double to print through formatDouble. The line names the exact entry
// point, so glVertex3f and glVertex3d stay distinguishable in the record.
void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (glRecording())
    recordGl("glVertex3f " + num(static_cast<double>(x)) + " " + num(static_cast<double>(y)) + " " +
             num(static_cast<double>(z)));
  LOOM_GL_FORWARD(glVertex3f, void (*)(GLfloat, GLfloat, GLfloat), x, y, z);
}

void GLAPIENTRY glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  if (glRecording()) recordGl("glVertex3d " + num(x) + " " + num(y) + " " + num(z));
  LOOM_GL_FORWARD(glVertex3d, void (*)(GLdouble, GLdouble, GLdouble), x, y, z);
}

void GLAPIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) {
  if (glRecording())
    recordGl("glColor3f " + num(static_cast<double>(r)) + " " + num(static_cast<double>(g)) + " " +
             num(static_cast<double>(b)));
  LOOM_GL_FORWARD(glColor3f, void (*)(GLfloat, GLfloat, GLfloat), r, g, b);
}

void GLAPIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  if (glRecording())
    recordGl("glColor4f " + num(static_cast<double>(r)) + " " + num(static_cast<double>(g)) + " " +
             num(static_cast<double>(b)) + " " + num(static_cast<double>(a)));
  LOOM_GL_FORWARD(glColor4f, void (*)(GLfloat, GLfloat, GLfloat, GLfloat), r, g, b, a);
}

void GLAPIENTRY glPointSize(GLfloat size) {
  if (glRecording()) recordGl("glPointSize " + num(static_cast<double>(size)));
  LOOM_GL_FORWARD(glPointSize, void (*)(GLfloat), size);
}

void GLAPIENTRY glLineWidth(GLfloat width) {
  if (glRecording()) recordGl("glLineWidth " + num(static_cast<double>(width)));
  LOOM_GL_FORWARD(glLineWidth, void (*)(GLfloat), width);
}

void GLAPIENTRY glEnable(GLenum cap) {
  if (glRecording()) recordGl("glEnable " + enumName(cap));
  LOOM_GL_FORWARD(glEnable, void (*)(GLenum), cap);
}

void GLAPIENTRY glDisable(GLenum cap) {
  if (glRecording()) recordGl("glDisable " + enumName(cap));
  LOOM_GL_FORWARD(glDisable, void (*)(GLenum), cap);
}

// The mask is recorded as hex, not split into attribute names.
void GLAPIENTRY glPushAttrib(GLbitfield mask) {
  if (glRecording()) recordGl("glPushAttrib " + hex(mask));
  LOOM_GL_FORWARD(glPushAttrib, void (*)(GLbitfield), mask);
}

void GLAPIENTRY glPopAttrib(void) {
  if (glRecording()) recordGl("glPopAttrib");
  static const auto next = real<void (*)()>("glPopAttrib");
  if (next) next();
}

void GLAPIENTRY glPushClientAttrib(GLbitfield mask) {
  if (glRecording()) recordGl("glPushClientAttrib " + hex(mask));
  LOOM_GL_FORWARD(glPushClientAttrib, void (*)(GLbitfield), mask);
}

void GLAPIENTRY glPopClientAttrib(void) {
  if (glRecording()) recordGl("glPopClientAttrib");
  static const auto next = real<void (*)()>("glPopClientAttrib");
  if (next) next();
}

void GLAPIENTRY glPolygonStipple(const GLubyte* mask) {
  // A null mask records the command with no bytes and is still forwarded. Otherwise exactly 128
  // bytes are read, the size of GL's 32x32-bit stipple pattern.
  if (glRecording()) {
    // The 128 bytes as hex, so that a test can check the pattern.
    std::string bytes;
    // This local buffer holds two hex digits and the terminator that snprintf writes; it hides the
    // hex() helper inside this block.
    char hex[3];
    for (int i = 0; mask && i < 128; ++i) {
      std::snprintf(hex, sizeof hex, "%02X", mask[i]);
      bytes += hex;
    }
    recordGl("glPolygonStipple " + bytes);
  }
  LOOM_GL_FORWARD(glPolygonStipple, void (*)(const GLubyte*), mask);
}

void GLAPIENTRY glLineStipple(GLint factor, GLushort pattern) {
  // The factor and the pattern print as decimal integers.
  if (glRecording()) recordGl("glLineStipple " + std::to_string(factor) + " " + std::to_string(pattern));
  LOOM_GL_FORWARD(glLineStipple, void (*)(GLint, GLushort), factor, pattern);
}

void GLAPIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
  // Blend factors outside enumName's list, such as GL_SRC_ALPHA, print in hex.
  if (glRecording()) recordGl("glBlendFunc " + enumName(sfactor) + " " + enumName(dfactor));
  LOOM_GL_FORWARD(glBlendFunc, void (*)(GLenum, GLenum), sfactor, dfactor);
}

}  // extern "C"
