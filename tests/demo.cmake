# Runs the program on the sample structure in a scratch folder: the dialogue,
# answering every question with its default (its console and output file are
# shown), then the command line's validated plot of the same file.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SAMPLE} DESTINATION ${WORK})
get_filename_component(name ${SAMPLE} NAME)
file(WRITE ${WORK}/answers.txt "${name}\n\n\n\n\n\n\n\n\n\n\n")
execute_process(COMMAND ${EXE} WORKING_DIRECTORY ${WORK}
  INPUT_FILE ${WORK}/answers.txt OUTPUT_VARIABLE console RESULT_VARIABLE status)
file(READ ${WORK}/${name}.DHPL.txt report)
message("${console}\n\n----- ${name}.DHPL.txt -----\n${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "phipsiplot exited with status ${status}")
endif()
execute_process(COMMAND ${EXE} ${name} WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE plot RESULT_VARIABLE status)
message("\n----- phipsiplot ${name} -----\n${plot}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "phipsiplot ${name} exited with status ${status}")
endif()
