# Checks the manual page: every prompt that its DIALOGUE section quotes is
# written by the program, word for word, and (when groff is at hand) the page
# formats without a single warning.
#
# Variables: MANPAGE, EXE (the built program), SAMPLE (a coordinate file),
# WORK (scratch folder), GROFF (path to groff, or empty).

include(${CMAKE_CURRENT_LIST_DIR}/answers.cmake)

file(READ ${MANPAGE} page)

# A run that reaches every question, the two optional ones included.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SAMPLE} DESTINATION ${WORK})
get_filename_component(name ${SAMPLE} NAME)
run_with_answers(${EXE} ${WORK} "${name}\n\n\n\n\n\n2\no\nn\n#\n\n\n\n" 0
  "run with every question")

# The quoted prompts: the .EX blocks between ".SH DIALOGUE" and the next .SH.
string(FIND "${page}" "\n.SH DIALOGUE\n" from)
if(from LESS 0)
  message(FATAL_ERROR "no DIALOGUE section in ${MANPAGE}")
endif()
string(SUBSTRING "${page}" ${from} -1 rest)
string(SUBSTRING "${rest}" 1 -1 rest)
string(FIND "${rest}" "\n.SH " to)
string(SUBSTRING "${rest}" 0 ${to} dialogue)
# Brackets would stop the list from splitting at line ends, so they travel
# as placeholders.
string(REPLACE ";" "<semicolon>" dialogue "${dialogue}")
string(REPLACE "[" "<lbracket>" dialogue "${dialogue}")
string(REPLACE "]" "<rbracket>" dialogue "${dialogue}")
string(REPLACE "\n" ";" lines "${dialogue}")
set(inblock FALSE)
set(count 0)
foreach(l IN LISTS lines)
  if(l STREQUAL ".EX")
    set(inblock TRUE)
  elseif(l STREQUAL ".EE")
    set(inblock FALSE)
  elseif(inblock)
    string(REPLACE "\\-" "-" prompt "${l}")
    string(REPLACE "<semicolon>" ";" prompt "${prompt}")
    string(REPLACE "<lbracket>" "[" prompt "${prompt}")
    string(REPLACE "<rbracket>" "]" prompt "${prompt}")
    string(FIND "${console}" "${prompt}" at)
    if(at LESS 0)
      message(FATAL_ERROR "the manual quotes a prompt the program does not write:\n[${prompt}]")
    endif()
    math(EXPR count "${count} + 1")
  endif()
endforeach()
# Thirteen questions, two of them on two lines each.
if(NOT count EQUAL 15)
  message(FATAL_ERROR "expected 15 prompt lines in DIALOGUE, found ${count}")
endif()

if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww ${MANPAGE}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff -man -ww on ${MANPAGE} (status ${status}):\n${warnings}")
  endif()
else()
  message(STATUS "groff not found: formatting not checked")
endif()
