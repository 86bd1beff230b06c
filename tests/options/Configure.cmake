# Configures SOURCE afresh in BINARY with the one OPTION, with GENERATOR and the prefixes of
# PREFIX_PATH ("|" between them), if any; fails with CMake's complaint when that does not work.
file(REMOVE_RECURSE "${BINARY}")
set(prefix_option "")
if(PREFIX_PATH)
  string(REPLACE "|" ";" prefixes "${PREFIX_PATH}")
  set(prefix_option "-DCMAKE_PREFIX_PATH=${prefixes}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}"
                        "${OPTION}" ${prefix_option}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Configuring with ${OPTION} failed:\n${errors}")
endif()
file(REMOVE_RECURSE "${BINARY}")
