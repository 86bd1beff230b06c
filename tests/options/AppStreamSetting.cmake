# Configures the AppStream settings alone (tests/options/appstream) afresh in BINARY with OPTION
# (a -DNAME=VALUE, or none for the defaults). EXPECT "refused": the configure fails, naming the
# setting and its value on one line. EXPECT "accepted": it succeeds, and the metainfo it writes
# passes APPSTREAMCLI's strictest validation, where there is an appstreamcli.
file(REMOVE_RECURSE "${BINARY}")
set(project_names -DKOSTIBAL_SOURCE=${SOURCE} -DKOSTIBAL_PUBLISHER=${PUBLISHER}
                  -DKOSTIBAL_APP_ID=${APP_ID} -DKOSTIBAL_DESKTOP_ID=${DESKTOP_ID})
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}/tests/options/appstream" -B "${BINARY}"
                        ${project_names} ${OPTION}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(EXPECT STREQUAL "refused")
  if(result EQUAL 0)
    message(FATAL_ERROR "Configuring with ${OPTION} succeeded:\n${output}")
  endif()
  string(REGEX MATCH "^-D([A-Z_]+)=(.*)$" setting "${OPTION}")
  set(name "${CMAKE_MATCH_1}")
  set(value "${CMAKE_MATCH_2}")
  string(FIND "${errors}" "\n   ${name} must be " start)
  if(start EQUAL -1)
    message(FATAL_ERROR "Configuring with ${OPTION} failed without saying why:\n${errors}")
  endif()
  string(SUBSTRING "${errors}" ${start} -1 complaint)
  string(REGEX MATCH "^\n[^\n]*" complaint "${complaint}")
  string(FIND "${complaint}" ", not \"${value}\"" echoed)
  if(echoed EQUAL -1)
    message(FATAL_ERROR "The complaint does not give the value on its one line:\n${errors}")
  endif()
elseif(EXPECT STREQUAL "accepted")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Configuring with ${OPTION} failed:\n${errors}")
  endif()
  if(APPSTREAMCLI)
    execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --strict --pedantic
                            "${BINARY}/${APP_ID}.metainfo.xml"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "The metainfo written with ${OPTION} does not validate:\n${output}")
    endif()
  endif()
else()
  message(FATAL_ERROR "EXPECT must be refused or accepted, not \"${EXPECT}\"")
endif()
file(REMOVE_RECURSE "${BINARY}")
