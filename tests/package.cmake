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
file(GLOB debs ${WORK}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK}, found: ${debs}")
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
run("dpkg-deb -f" dpkg-deb -f ${debs} Version)
string(STRIP "${out}" version)
file(STRINGS ${CHANGELOG} top LIMIT_COUNT 1)
if(NOT top MATCHES "^phipsiplot \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG}: first line is not an entry heading: ${top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL version)
  message(FATAL_ERROR "package version ${version}, newest changelog entry ${CMAKE_MATCH_1}")
endif()

# The hardening, read from the packaged binary itself: each check is a
# name and the pattern that shows it in readelf's report.
run("dpkg-deb -x" dpkg-deb -x ${debs} ${WORK}/root)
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

# The Python module, when the build made it, is in the package where
# Debian's Python 3 finds it.
if(PYDIR)
  file(GLOB core ${WORK}/root/usr/${PYDIR}/phipsiplot/_core*.so)
  if(NOT core OR NOT EXISTS ${WORK}/root/usr/${PYDIR}/phipsiplot/__init__.py)
    message(FATAL_ERROR "the package lacks the Python module in /usr/${PYDIR}/phipsiplot")
  endif()
endif()
