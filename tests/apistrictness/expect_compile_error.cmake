# cmake -DCOMPILER=... -DINCLUDE_DIR=... -DSOURCE=... -DCASE=... -P expect_compile_error.cmake
#
# Passes when compiling SOURCE with -DREJECT_<CASE> fails with an error on the line marked
# "rejected: <CASE>", so that a case cannot pass by failing for another reason (a typo, a missing header).
foreach(var IN ITEMS COMPILER INCLUDE_DIR SOURCE CASE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "expect_compile_error: ${var} is not set")
  endif()
endforeach()

file(STRINGS "${SOURCE}" lines)
set(line_number 0)
set(marked_line "")
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "// rejected: ${CASE}$")
    set(marked_line ${line_number})
  endif()
endforeach()
if(marked_line STREQUAL "")
  message(FATAL_ERROR "no line of ${SOURCE} is marked \"rejected: ${CASE}\"")
endif()

execute_process(
  COMMAND "${COMPILER}" -std=c++17 -fsyntax-only "-I${INCLUDE_DIR}" "-DREJECT_${CASE}" "${SOURCE}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

get_filename_component(source_name "${SOURCE}" NAME)
if(result EQUAL 0)
  message(FATAL_ERROR "${CASE}: the headers accept a call that the host's headers refuse "
                      "(${source_name}:${marked_line})")
endif()
if(NOT output MATCHES "${source_name}:${marked_line}:[0-9]+: error")
  message(FATAL_ERROR "${CASE}: the compile failed, but not on line ${marked_line}:\n${output}")
endif()
message(STATUS "${CASE}: refused at ${source_name}:${marked_line}, as it must be")
