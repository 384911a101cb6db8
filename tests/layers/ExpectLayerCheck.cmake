# Runs the layer check over a small fixture tree and compares with what the fixture expects: its
# expected.txt holds one regular expression a line that the check's report must match (on one
# line, white space runs as one space); an empty one means the tree must pass.
#   cmake -DFIXTURE=folder -P ExpectLayerCheck.cmake

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -DCORE_LIST=${FIXTURE}/core.txt
          -DRANKS=${FIXTURE}/ranks.cmake -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
string(REGEX REPLACE "[ \t\r\n]+" " " report "${output}")
file(STRINGS ${FIXTURE}/expected.txt expected)

if(NOT expected)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The layer check refused a tree that keeps the rules:\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "The layer check passed a tree that breaks the rules:\n${output}")
endif()
foreach(pattern ${expected})
  if(NOT report MATCHES "${pattern}")
    message(FATAL_ERROR "The layer check did not report: ${pattern}\nIt said:\n${output}")
  endif()
endforeach()
