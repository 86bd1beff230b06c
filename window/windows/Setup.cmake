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

# Every file the setup puts into the game's folder, by its name there, and the commands that
# stage it under that name: the game and its faces as built, the texts with Windows line ends
# for any editor there, as in the zip.
set(setup_files ${KOSTIBAL_SETUP_GAME})
set(stage_commands COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kostibal>
                           ${KOSTIBAL_SETUP_STAGE}/${KOSTIBAL_SETUP_GAME})
foreach(face ${shipped})
  get_filename_component(name ${face} NAME)
  list(APPEND setup_files ${name})
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy ${face} ${KOSTIBAL_SETUP_STAGE}/${name})
endforeach()
set(texts README.txt ${windows_source}/README.txt
          ${KOSTIBAL_SETUP_LICENSE} ${PROJECT_SOURCE_DIR}/LICENSE
          LiberationSans-LICENSE.txt ${KOSTIBAL_SHIPPED_FONT_LICENSE})
set(text_sources)
while(texts)
  list(POP_FRONT texts name source)
  list(APPEND setup_files ${name})
  list(APPEND text_sources ${source})
  list(APPEND stage_commands COMMAND sed "s/$/\\r/" ${source} > ${KOSTIBAL_SETUP_STAGE}/${name})
endwhile()

# The one list, written out twice: what the installer unpacks and what the uninstaller deletes.
set(install_lines)
set(remove_lines)
set(staged)
foreach(name ${setup_files})
  list(APPEND install_lines "File \"\${STAGE}/${name}\"")
  list(APPEND remove_lines "Delete \"$INSTDIR\\${name}\"")
  list(APPEND staged ${KOSTIBAL_SETUP_STAGE}/${name})
endforeach()
list(JOIN install_lines "\n  " KOSTIBAL_SETUP_INSTALL)
list(JOIN remove_lines "\n  " KOSTIBAL_SETUP_REMOVE)

# The setup keeps each file's time. Staged with the time of the commit built (or the
# SOURCE_DATE_EPOCH given), two builds of one commit give the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(KOSTIBAL_SOURCE_DATE $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE KOSTIBAL_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_result ERROR_QUIET)
  if(NOT git_result EQUAL 0 OR NOT KOSTIBAL_SOURCE_DATE)
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt KOSTIBAL_SOURCE_DATE "%s" UTC)
  endif()
endif()

set(KOSTIBAL_SETUP_SCRIPT ${windows_binary}/kostibal.nsi)
configure_file(${windows_source}/kostibal.nsi.in ${KOSTIBAL_SETUP_SCRIPT} @ONLY)

if(KOSTIBAL_MAKENSIS)
  set(compile_setup COMMAND ${KOSTIBAL_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 ${KOSTIBAL_SETUP_SCRIPT})
else()
  set(compile_setup COMMAND ${CMAKE_COMMAND} -E echo "makensis is missing (Debian package nsis)"
                    COMMAND ${CMAKE_COMMAND} -E false)
endif()
add_custom_command(OUTPUT ${KOSTIBAL_SETUP_FILE}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${KOSTIBAL_SETUP_STAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${KOSTIBAL_SETUP_STAGE}
                   ${stage_commands}
                   COMMAND touch -d @${KOSTIBAL_SOURCE_DATE} ${staged}
                   ${compile_setup}
                   DEPENDS kostibal ${shipped} ${text_sources} ${KOSTIBAL_ICON_FILE}
                           ${KOSTIBAL_SETUP_SCRIPT}
                   COMMENT "Building the setup ${KOSTIBAL_SETUP_FILE}" VERBATIM)
add_custom_target(kostibal_setup DEPENDS ${KOSTIBAL_SETUP_FILE})
