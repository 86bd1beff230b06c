# Configures SOURCE afresh in BINARY with the one OPTION, with GENERATOR; fails with CMake's
# complaint when that does not work.
file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}"
                        "${OPTION}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Configuring with ${OPTION} failed:\n${errors}")
endif()
file(REMOVE_RECURSE "${BINARY}")
