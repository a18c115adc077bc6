# cmake -DSOURCE_DIR=... -P plugin_uses_public_api.cmake
#
# The public headers carry a few members for the host's own layers (named loom..., and the loom::
# namespace behind them). The plug-in's sources must not reach them, nor the host's internal headers:
# none of that exists in the host's own headers.
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "plugin_uses_public_api: SOURCE_DIR is not set")
endif()
file(GLOB_RECURSE sources ${SOURCE_DIR}/core/*.[ch]* ${SOURCE_DIR}/meshtools/*.[ch]* ${SOURCE_DIR}/uvtools/*.[ch]*)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "([.>]|::)loom[A-Z]|loom::|#include [<\"](host/|maya/loom/)")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(NOT found STREQUAL "")
  message(FATAL_ERROR "the plug-in uses what only our headers offer:${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} plug-in sources use the public API only")
