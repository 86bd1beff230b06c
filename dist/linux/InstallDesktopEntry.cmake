# Install-time step: writes the desktop entry with the game's absolute path under the prefix
# this install really uses, then installs it like any other file (DESTDIR, manifest, message).
# A relative prefix (cmake --install --prefix here) is taken from the folder the install runs in.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
cmake_path(ABSOLUTE_PATH KOSTIBAL_GAMES_DIR BASE_DIRECTORY "${prefix}" NORMALIZE
           OUTPUT_VARIABLE games)
cmake_path(ABSOLUTE_PATH KOSTIBAL_DATA_DIR BASE_DIRECTORY "${prefix}" NORMALIZE
           OUTPUT_VARIABLE data)
cmake_path(APPEND games "kostibal" OUTPUT_VARIABLE KOSTIBAL_GAME_PATH)
# The entry's Exec line quotes a path with spaces; characters that would need escapes there are
# refused instead.
foreach(special "\"" "`" "$" "\\" "%")
  string(FIND "${KOSTIBAL_GAME_PATH}" "${special}" at)
  if(at GREATER -1)
    message(FATAL_ERROR "A desktop entry cannot start a game whose path holds ${special}: "
                        "${KOSTIBAL_GAME_PATH}")
  endif()
endforeach()
if(KOSTIBAL_GAME_PATH MATCHES "[ \t]")
  set(KOSTIBAL_GAME_PATH "\"${KOSTIBAL_GAME_PATH}\"")
endif()
# One working copy per destination, so that installs into two places at once do not mix.
string(SHA1 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(entry "${KOSTIBAL_DESKTOP_WORK}/${destination}/${KOSTIBAL_DESKTOP_ID}")
configure_file("${KOSTIBAL_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL "${entry}" DESTINATION "${data}/applications"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
