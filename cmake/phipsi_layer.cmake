# phipsi_layer(<folder> SOURCES <file>... [USES <layer>...] [LIBRARIES <target>...])
#
# One folder of src/ or app/ as a static library, phipsi_<folder>. Includes
# are written from the folder's parent ("text/out.hpp"), and each layer's
# include root holds its own folder alone, so a source sees its own folder
# and the layers it USES (with what those use in their turn), nothing else:
# an include of a layer above it, or of the other engine, does not compile.
# USES names the layers directly below that the folder's code includes;
# LIBRARIES the outside libraries it includes or calls.
function(phipsi_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;LIBRARIES")
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  set(target phipsi_${name})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  list(TRANSFORM arg_USES PREPEND phipsi_)
  target_link_libraries(${target} PUBLIC ${arg_USES} ${arg_LIBRARIES})
  # Every layer, for the fuzz build that compiles them all once more; the
  # library's, for the check that none keeps mutable state.
  set_property(GLOBAL APPEND PROPERTY phipsi_layers ${target})
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/src/")
    set_property(GLOBAL APPEND PROPERTY phipsi_library_layers ${target})
  endif()
endfunction()
