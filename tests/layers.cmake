# The build's layers hold: a source of a layer compiles with an include of a
# layer it uses, and fails on one of a layer above it or of the other engine.
# Each case: the layer whose include path is used (INC_<layer>, the
# directories separated by '|'), the header, and whether it must be found.
set(cases
  "formats validation/rama_class.hpp found"
  "report plot/plot_choices.hpp found"
  "structure pdbtext/pdb_source.hpp missing"
  "text report/write_report.hpp missing"
  "report structure/selection.hpp missing"
  "validation formats/table_writer.hpp missing")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE " " ";" case "${case}")
  list(GET case 0 layer)
  list(GET case 1 header)
  list(GET case 2 expected)
  string(REPLACE "|" ";" dirs "${INC_${layer}}")
  list(TRANSFORM dirs PREPEND "-I")
  file(WRITE ${WORK}/${layer}.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${dirs} ${WORK}/${layer}.cpp
    RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(expected STREQUAL "found" AND NOT status EQUAL 0)
    string(APPEND failures "  ${layer} cannot include ${header}:\n${errors}\n")
  elseif(expected STREQUAL "missing" AND NOT errors MATCHES "${header}: No such file")
    string(APPEND failures "  ${layer} can include ${header} (status ${status})\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "the layers do not hold:\n${failures}")
endif()
