// Pictures of the views as image files, in the format their name's extension gives.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>

#include "view/image_files.h"

namespace loom::view {

// A dot in a directory name does not count, so "a.b/c" has no extension. The extension's case is
// folded and "jpeg" becomes "jpg", so "Shot.JPEG" gives "jpg".
std::string imageFormatOf(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "jpeg") extension = "jpg";
  for (const char* known : {"png", "jpg", "bmp", "tga"})
    if (extension == known) return extension;
  return {};
}

const char* imageFormatsText() { return "png, jpg, bmp or tga"; }

MStatus writeImage(const std::string& path, const std::string& format, int width, int height,
                   const std::vector<std::uint8_t>& rgba) {
  // Each pixel takes 4 bytes: a 2x3 image needs exactly 24 bytes. Any other size, or a zero or
  // negative side, is refused before any file is touched.
  const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (width <= 0 || height <= 0 || rgba.size() != expected) return MS::kFailure;
  // The draw's rows run bottom first; an image file's top first.
  stbi_flip_vertically_on_write(1);
  int ok = 0;
  // The row stride is the width times 4 bytes, and JPEG is written at quality 95. An unknown
  // format leaves ok at 0, so the call fails.
  if (format == "png") ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
  else if (format == "jpg") ok = stbi_write_jpg(path.c_str(), width, height, 4, rgba.data(), 95);
  else if (format == "bmp") ok = stbi_write_bmp(path.c_str(), width, height, 4, rgba.data());
  else if (format == "tga") ok = stbi_write_tga(path.c_str(), width, height, 4, rgba.data());
  // The flip is a global stb setting, so it is turned back off for any later writer.
  stbi_flip_vertically_on_write(0);
  return ok ? MS::kSuccess : MS::kFailure;
}

}  // namespace loom::view
