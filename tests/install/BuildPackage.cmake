# Test fixture: the Debian package built afresh by CPack from CONFIG into OUTPUT, where PACKAGE
# must then be.
file(REMOVE_RECURSE "${OUTPUT}")
# Under the umask that make package uses, which CPack's members' modes follow.
execute_process(COMMAND sh -c "umask 022 && exec \"$0\" \"$@\"" "${CPACK}" --config "${CONFIG}"
                        -G DEB -B "${OUTPUT}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${result}")
endif()
if(NOT EXISTS "${PACKAGE}")
  message(FATAL_ERROR "cpack made no ${PACKAGE}")
endif()
