// The image reader the snapshot tests check files with.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
