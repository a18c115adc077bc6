#pragma once
// Image files of the views' pictures: the format comes from the file name's extension.

#include <cstdint>
#include <string>
#include <vector>

#include <maya/MStatus.h>

namespace loom::view {

// "png", "jpg" (also .jpeg), "bmp" or "tga" for a file name with that extension, in any case; empty for
// any other name.
std::string imageFormatOf(const std::string& path);
// The formats, as a message names them.
const char* imageFormatsText();

// Writes RGBA pixels (rows bottom first, as GL reads them) as an image of the format; fails when the file
// cannot be written.
MStatus writeImage(const std::string& path, const std::string& format, int width, int height,
                   const std::vector<std::uint8_t>& rgba);

}  // namespace loom::view
