# Every dependency comes from Debian's packages, installed by scripts/install-deps.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
if(LOOM_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LOOM_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(embree 3 REQUIRED)
find_package(CURL REQUIRED)

# tinyobjloader ships a pkg-config file and a CMake package on Debian; accept either.
find_package(tinyobjloader QUIET)
if(NOT TARGET tinyobjloader::tinyobjloader)
  pkg_check_modules(TINYOBJ REQUIRED IMPORTED_TARGET tinyobjloader)
  add_library(tinyobjloader::tinyobjloader ALIAS PkgConfig::TINYOBJ)
endif()

# OpenSubdiv's Debian package (libosd-dev) has neither a CMake package nor a pkg-config file.
find_path(OSD_INCLUDE_DIR opensubdiv/far/topologyRefiner.h REQUIRED)
find_library(OSD_CPU_LIBRARY osdCPU REQUIRED)
add_library(loom_opensubdiv INTERFACE)
target_include_directories(loom_opensubdiv SYSTEM INTERFACE ${OSD_INCLUDE_DIR})
target_link_libraries(loom_opensubdiv INTERFACE ${OSD_CPU_LIBRARY})

find_package(CLI11 QUIET)
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
pkg_check_modules(OSMESA REQUIRED IMPORTED_TARGET osmesa)
# MEL's match and substitute: RE2 runs in time linear in the text and never recurses on it.
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
find_path(READLINE_INCLUDE_DIR readline/readline.h REQUIRED)
find_library(READLINE_LIBRARY readline REQUIRED)
