// Snapshots of a view's last draw as PNG files.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "view/renderer.h"
#include "view/views.h"

namespace loom::view {

MStatus writePng(const ViewState& view, const std::string& path) {
  const std::size_t expected = static_cast<std::size_t>(view.drawnWidth) * static_cast<std::size_t>(view.drawnHeight) * 4;
  if (view.drawnWidth <= 0 || view.color.size() != expected) return MS::kFailure;
  // The draw's rows run bottom first; a PNG's top first.
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png(path.c_str(), view.drawnWidth, view.drawnHeight, 4, view.color.data(),
                                view.drawnWidth * 4);
  stbi_flip_vertically_on_write(0);
  return ok ? MS::kSuccess : MS::kFailure;
}

}  // namespace loom::view
