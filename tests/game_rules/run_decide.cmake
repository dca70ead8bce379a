# Runs `veska-sim decide FILE` and checks its exit code and output.
#   TOOL, FILE: the program and the position file
#   EXPECT: the exact line expected on standard output (exit code 0), or
#   ERROR: a regular expression the message on standard error must match (exit code 2,
#          nothing on standard output)
execute_process(COMMAND ${TOOL} decide ${FILE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${out}" out)
if(DEFINED EXPECT)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL EXPECT)
    message(FATAL_ERROR "${FILE}: exit ${rc}\n got: ${out}\n want: ${EXPECT}\n stderr: ${err}")
  endif()
else()
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "${ERROR}")
    message(FATAL_ERROR "${FILE}: exit ${rc} (want 2)\n stdout: ${out}\n stderr: ${err}\n want: ${ERROR}")
  endif()
endif()
