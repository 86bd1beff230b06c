# The player's setup of the 64-bit game: kostibal.nsi.in configured with the project's values
# and the files to install, compiled by NSIS 3 into kostibal-<version>-setup-x64.exe by the
# target kostibal_setup (make windows-setup). Included by Windows.cmake, which names the shipped
# faces (shipped) and the icon.
set(KOSTIBAL_SETUP_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where kostibal_setup writes the setup")
# The setup is the 64-bit game's; the 32-bit build has none.
if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  return()
endif()
find_program(KOSTIBAL_MAKENSIS makensis DOC "NSIS 3's compiler (Debian package nsis)")

set(KOSTIBAL_SETUP_STAGE ${windows_binary}/setup)
set(KOSTIBAL_SETUP_FILE ${KOSTIBAL_SETUP_DIR}/kostibal-${PROJECT_VERSION}-setup-x64.exe)
set(KOSTIBAL_SETUP_GAME kostibal.exe)
# The project's licence, installed and shown on the setup's licence page.
set(KOSTIBAL_SETUP_LICENSE LICENSE.txt)

# Every file the setup puts into the game's folder: its name there, how it is staged (a copy,
# or a text given Windows line ends) and where it comes from. The one list serves the installer,
# which unpacks it, the uninstaller, which deletes it, and the staging (BuildSetup.cmake).
set(setup_files ${KOSTIBAL_SETUP_GAME} copy $<TARGET_FILE:kostibal>)
foreach(face ${shipped})
  get_filename_component(name ${face} NAME)
  list(APPEND setup_files ${name} copy ${face})
endforeach()
list(APPEND setup_files README.txt text ${windows_source}/README.txt
                        ${KOSTIBAL_SETUP_LICENSE} text ${PROJECT_SOURCE_DIR}/LICENSE
                        LiberationSans-LICENSE.txt text ${KOSTIBAL_SHIPPED_FONT_LICENSE})

set(install_lines)
set(remove_lines)
set(sources)
set(files ${setup_files})
while(files)
  list(POP_FRONT files name kind source)
  list(APPEND install_lines "File \"\${STAGE}/${name}\"")
  list(APPEND remove_lines "Delete \"$INSTDIR\\${name}\"")
  list(APPEND sources ${source})
endwhile()
list(JOIN install_lines "\n  " KOSTIBAL_SETUP_INSTALL)
list(JOIN remove_lines "\n  " KOSTIBAL_SETUP_REMOVE)

# The files' time is the commit's (KOSTIBAL_SOURCE_DATE, cmake/SourceDate.cmake). Each make
# windows configures anew, so a new commit writes a new script below and the setup is built again.

set(KOSTIBAL_SETUP_SCRIPT ${windows_binary}/kostibal.nsi)
configure_file(${windows_source}/kostibal.nsi.in ${KOSTIBAL_SETUP_SCRIPT} @ONLY)

# What BuildSetup.cmake reads; the tests read it too, to build the setup once more.
set(KOSTIBAL_SETUP_INPUTS ${windows_binary}/setup-inputs.cmake)
file(GENERATE OUTPUT ${KOSTIBAL_SETUP_INPUTS} CONTENT
"set(setup_script [[${KOSTIBAL_SETUP_SCRIPT}]])
set(setup_files [[${setup_files}]])
set(setup_date ${KOSTIBAL_SOURCE_DATE})
set(setup_makensis [[${KOSTIBAL_MAKENSIS}]])
")
add_custom_command(OUTPUT ${KOSTIBAL_SETUP_FILE}
                   COMMAND ${CMAKE_COMMAND} -DINPUTS=${KOSTIBAL_SETUP_INPUTS}
                           -DSTAGE=${KOSTIBAL_SETUP_STAGE} -DOUTPUT=${KOSTIBAL_SETUP_FILE}
                           -P ${windows_source}/BuildSetup.cmake
                   DEPENDS kostibal ${sources} ${KOSTIBAL_ICON_FILE} ${KOSTIBAL_SETUP_SCRIPT}
                           ${KOSTIBAL_SETUP_INPUTS} ${windows_source}/BuildSetup.cmake
                   COMMENT "Building the setup ${KOSTIBAL_SETUP_FILE}" VERBATIM)
add_custom_target(kostibal_setup DEPENDS ${KOSTIBAL_SETUP_FILE})
