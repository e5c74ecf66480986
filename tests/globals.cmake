# The library keeps no mutable state: no writable object of its own at
# namespace scope or as a function's static. Lists the symbols of the
# phipsi namespace that the static libraries LIBS (comma-separated) place in a writable data
# section (.data, .bss and their thread-local forms; .data.rel.ro is
# read-only once loaded) and fails when there is any. Symbols of other
# namespaces (the standard library, header-only libraries such as gemmi
# included by some source) are not the library's state and are left out.
string(REPLACE "," ";" libs "${LIBS}")
if(NOT libs)
  message(FATAL_ERROR "no library given")
endif()
set(symbols "")
foreach(lib IN LISTS libs)
  execute_process(COMMAND ${NM} -C --format=sysv ${lib}
    RESULT_VARIABLE status OUTPUT_VARIABLE lib_symbols ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${lib}: ${errors}")
  endif()
  string(APPEND symbols "${lib_symbols}")
endforeach()
string(REPLACE "\n" ";" lines "${symbols}")
set(found "")
foreach(line IN LISTS lines)
  # name|value|class|type|size|line|section
  string(REPLACE "|" ";" fields "${line}")
  list(LENGTH fields n)
  if(n LESS 7)
    continue()
  endif()
  list(GET fields 0 name)
  list(GET fields 6 section)
  string(STRIP "${name}" name)
  string(STRIP "${section}" section)
  if(NOT name MATCHES "^phipsi::")
    continue()
  endif()
  if(section MATCHES "^\\.(data|bss|tdata|tbss)" AND NOT section MATCHES "^\\.data\\.rel\\.ro")
    string(APPEND found "  ${name} (${section})\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "mutable state in the library:\n${found}")
endif()
list(LENGTH libs n)
message(STATUS "no mutable state in the ${n} libraries of the layers")
