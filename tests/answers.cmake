# run_with_answers(EXE WORK ANSWERS EXPECTED WHAT): runs EXE in the folder
# WORK with the text ANSWERS on standard input and stops the script unless
# it ends with exit status EXPECTED. Leaves standard output and standard
# error in `console` and `errors` of the caller. WHAT names the run in the
# failure message.
function(run_with_answers exe work answers expected what)
  file(WRITE ${work}/answers.txt "${answers}")
  execute_process(COMMAND ${exe} WORKING_DIRECTORY ${work}
    INPUT_FILE ${work}/answers.txt
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected)
    message(FATAL_ERROR "${what}: exit status ${status}, expected ${expected}\n${out}${err}")
  endif()
  set(console "${out}" PARENT_SCOPE)
  set(errors "${err}" PARENT_SCOPE)
endfunction()
