# Builds the Debian package from the build tree and holds it to what Debian
# asks of a package: lintian reports no error and no warning, the binary
# carries the hardening of the release build, and the package version is
# the newest entry of its changelog.
#
# Variables: CPACK (the cpack program), BUILD (the build tree), WORK (scratch
# folder, wiped first), LINTIAN and READELF (paths to the tools), CHANGELOG
# (packaging/changelog.Debian in the sources).

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run("cpack" ${CPACK} --config ${BUILD}/CPackConfig.cmake -G DEB -B ${WORK})
# The program's package, and the Python module's when the build made it.
file(GLOB debs ${WORK}/*.deb)
file(GLOB program_deb ${WORK}/phipsiplot_*.deb)
file(GLOB python_deb ${WORK}/python3-phipsiplot_*.deb)
list(LENGTH debs count)
list(LENGTH program_deb programs)
list(LENGTH python_deb pythons)
set(expected_pythons 0)
if(PYDIR)
  set(expected_pythons 1)
endif()
math(EXPR named "${programs} + ${pythons}")
if(NOT programs EQUAL 1 OR NOT pythons EQUAL expected_pythons OR NOT count EQUAL named)
  message(FATAL_ERROR "expected phipsiplot_*.deb and ${expected_pythons} python3-phipsiplot_*.deb in ${WORK}, "
                      "found: ${debs}")
endif()

# Every E: or W: line fails the test; informational and pedantic notes do
# not. Overrides, each with its reason, are in packaging/lintian-overrides.
execute_process(COMMAND ${LINTIAN} --fail-on none ${debs}
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE lintian_errors)
message("${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian could not check the package (${status}):\n${lintian_errors}")
endif()
if(report MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian reports errors or warnings:\n${report}")
endif()

# A package whose changelog names another version is a packaging slip that
# lintian does not see in a binary package.
file(STRINGS ${CHANGELOG} top LIMIT_COUNT 1)
if(NOT top MATCHES "^phipsiplot \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG}: first line is not an entry heading: ${top}")
endif()
set(newest ${CMAKE_MATCH_1})
foreach(deb ${debs})
  run("dpkg-deb -f" dpkg-deb -f ${deb} Version)
  string(STRIP "${out}" version)
  if(NOT newest STREQUAL version)
    message(FATAL_ERROR "${deb}: package version ${version}, newest changelog entry ${newest}")
  endif()
endforeach()

# librsvg and cairo are opened when a figure is drawn, so the shared-library
# scan cannot see them: the package must name them itself.
run("dpkg-deb -f" dpkg-deb -f ${program_deb} Depends)
if(NOT out MATCHES "librsvg2-2" OR NOT out MATCHES "libcairo2")
  message(FATAL_ERROR "${program_deb} does not depend on librsvg2-2 and libcairo2: ${out}")
endif()

# The hardening, read from the packaged binary itself: each check is a
# name and the pattern that shows it in readelf's report.
run("dpkg-deb -x" dpkg-deb -x ${program_deb} ${WORK}/root)
set(exe ${WORK}/root/usr/bin/phipsiplot)
run("readelf" ${READELF} --wide --file-header --program-headers --dynamic --dyn-syms ${exe})
set(checks
  "a position-independent executable" "FLAGS_1[^\n]*PIE"
  "read-only relocations (RELRO)" "GNU_RELRO"
  "symbols bound at start (BIND_NOW)" "FLAGS\\)[^\n]*BIND_NOW|FLAGS_1[^\n]* NOW"
  "the stack protector" "__stack_chk_fail"
  "fortified libc calls" "__[a-z_]+_chk@")
while(checks)
  list(POP_FRONT checks what pattern)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "the packaged binary ${exe} lacks ${what}")
  endif()
endwhile()

# The Python module, when the build made it, is in a package of its own,
# where Debian's Python 3 finds it; the program's package neither holds it
# nor needs Python.
if(PYDIR)
  run("dpkg-deb -x" dpkg-deb -x ${python_deb} ${WORK}/python-root)
  file(GLOB core ${WORK}/python-root/usr/${PYDIR}/phipsiplot/_core*.so)
  if(NOT core OR NOT EXISTS ${WORK}/python-root/usr/${PYDIR}/phipsiplot/__init__.py)
    message(FATAL_ERROR "${python_deb} lacks the Python module in /usr/${PYDIR}/phipsiplot")
  endif()
  if(EXISTS ${WORK}/root/usr/${PYDIR})
    message(FATAL_ERROR "${program_deb} holds the Python module too")
  endif()
  run("dpkg-deb -f" dpkg-deb -f ${program_deb} Depends)
  if(out MATCHES "python")
    message(FATAL_ERROR "${program_deb} depends on Python: ${out}")
  endif()
endif()
