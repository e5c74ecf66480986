# Installs the build tree into a scratch prefix, checks that the program and
# its manual page land where they belong, and runs the installed program.
#
# Variables: BUILD (the build tree), PREFIX (scratch prefix, wiped first),
# BINDIR and MANDIR (the GNUInstallDirs relative folders), MANPAGE (the
# manual page in the sources), GZIP (the gzip program), SAMPLE (a small
# coordinate file).

include(${CMAKE_CURRENT_LIST_DIR}/answers.cmake)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

set(exe ${PREFIX}/${BINDIR}/phipsiplot)
set(man ${PREFIX}/${MANDIR}/man1/phipsiplot.1.gz)
foreach(f ${exe} ${man})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "not installed: ${f}\n${out}")
  endif()
endforeach()
execute_process(COMMAND ${GZIP} -dc ${man} OUTPUT_FILE ${PREFIX}/phipsiplot.1
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installed manual page ${man} is not gzip data")
endif()
file(SHA256 ${PREFIX}/phipsiplot.1 installed)
file(SHA256 ${MANPAGE} source)
if(NOT installed STREQUAL source)
  message(FATAL_ERROR "installed manual page differs from ${MANPAGE}")
endif()

# The installed program must run from outside the build tree.
set(work ${PREFIX}/run)
file(MAKE_DIRECTORY ${work})

# A coordinate file that does not exist: fatal error, exit status 2.
run_with_answers(${exe} ${work} "no-such-file.pdb\n" 2 "missing file")
if(NOT errors MATCHES "no-such-file\\.pdb")
  message(FATAL_ERROR "missing file: standard error does not name the file:\n${errors}")
endif()

# A real structure with every answer at its default: exit status 0 and a
# plot in NAME.DHPL.txt.
get_filename_component(name ${SAMPLE} NAME)
file(COPY ${SAMPLE} DESTINATION ${work})
run_with_answers(${exe} ${work} "${name}\n\n\n\n\n\n\n\n\n\n\n" 0 "default run")
if(NOT EXISTS ${work}/${name}.DHPL.txt)
  message(FATAL_ERROR "default run wrote no ${name}.DHPL.txt\n${console}${errors}")
endif()
file(READ ${work}/${name}.DHPL.txt report)
foreach(piece "R A M A C H A N D R A N" "  180+---" " -180+---" "AA-residues are plotted")
  string(FIND "${report}" "${piece}" at)
  if(at LESS 0)
    message(FATAL_ERROR "default run: \"${piece}\" missing from ${name}.DHPL.txt:\n${report}")
  endif()
endforeach()

# The Python package, when the build made it (PYTHON is the interpreter,
# PYDIR its folder under the prefix): imported from the prefix alone, it
# reads the sample.
if(PYTHON)
  set(package ${PREFIX}/${PYDIR}/phipsiplot)
  file(GLOB core ${package}/_core*.so)
  if(NOT core OR NOT EXISTS ${package}/__init__.py OR NOT EXISTS ${package}/__init__.pyi)
    message(FATAL_ERROR "Python package not installed in ${package}\n${out}")
  endif()
  set(preload "")
  if(PYTHON_PRELOAD)
    set(preload "LD_PRELOAD=${PYTHON_PRELOAD}" ASAN_OPTIONS=detect_leaks=0)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PREFIX}/${PYDIR} PYTHONDONTWRITEBYTECODE=1 ${preload}
                          ${PYTHON} -c
                          "import sys, phipsiplot; assert phipsiplot.__file__.startswith(sys.argv[2]); print(len(phipsiplot.read(sys.argv[1])))"
                          ${SAMPLE} ${PREFIX}
    WORKING_DIRECTORY ${work} RESULT_VARIABLE status OUTPUT_VARIABLE rows ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT rows GREATER 0)
    message(FATAL_ERROR "the installed Python package does not read ${SAMPLE}:\n${rows}${err}")
  endif()
endif()
