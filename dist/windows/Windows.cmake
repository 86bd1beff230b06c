# The Windows build's own parts: the icon, version and manifest resources, a static link with
# no console, the face shipped beside the .exe for machines that lack the classic one, and for
# the 64-bit build the player's setup (Setup.cmake).
# Included by window/CMakeLists.txt, in the directory that defines the kostibal target.
set(windows_source ${CMAKE_CURRENT_LIST_DIR})
set(windows_binary ${CMAKE_CURRENT_BINARY_DIR}/windows)

# The icon comes from the globe's pixels through the exporter built for the host.
set(KOSTIBAL_ICON_TOOL "" CACHE FILEPATH
    "The host's kostibal_icon, which writes the icon resource's .ico")
if(NOT KOSTIBAL_ICON_TOOL)
  message(FATAL_ERROR "A Windows build needs KOSTIBAL_ICON_TOOL: the kostibal_icon of a host "
                      "build (make windows builds one)")
endif()
set(KOSTIBAL_ICON_FILE ${windows_binary}/kostibal.ico)
add_custom_command(OUTPUT ${KOSTIBAL_ICON_FILE}
                   COMMAND ${KOSTIBAL_ICON_TOOL} ${KOSTIBAL_ICON_FILE}
                   DEPENDS ${KOSTIBAL_ICON_TOOL}
                   COMMENT "Writing the globe icon")

# What Windows shows of the game, in the version resource, the manifest and the setup alike.
set(KOSTIBAL_NAME Kostibal)
set(KOSTIBAL_DESCRIPTION "Kostibal, a sliding-block puzzle")
set(KOSTIBAL_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE KOSTIBAL_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)

set(KOSTIBAL_MANIFEST_FILE ${windows_binary}/kostibal.manifest)
configure_file(${windows_source}/kostibal.manifest.in ${KOSTIBAL_MANIFEST_FILE} @ONLY)
configure_file(${windows_source}/kostibal.rc.in ${windows_binary}/kostibal.rc @ONLY)
set_source_files_properties(${windows_binary}/kostibal.rc PROPERTIES
                            OBJECT_DEPENDS "${KOSTIBAL_ICON_FILE};${KOSTIBAL_MANIFEST_FILE}")
target_sources(kostibal PRIVATE ${windows_binary}/kostibal.rc)

# A GUI program (no console window) carrying its C and C++ runtimes, so the one file runs on a
# bare Windows; stripped, as a player has no use for the symbols.
set_target_properties(kostibal PROPERTIES WIN32_EXECUTABLE TRUE)
target_link_options(kostibal PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
# The image's link time, in its header and so in its checksum, is the commit's: the linker
# takes SOURCE_DATE_EPOCH over the clock. A changed time links anew.
set_target_properties(kostibal PROPERTIES CXX_LINKER_LAUNCHER
    "${CMAKE_COMMAND};-E;env;SOURCE_DATE_EPOCH=${KOSTIBAL_SOURCE_DATE}")
set_property(TARGET kostibal APPEND PROPERTY LINK_DEPENDS ${KOSTIBAL_SOURCE_DATE_FILE})

# Liberation Sans has the metrics of the classic face's scalable twin; its licence allows
# shipping it, and its licence text travels with it.
set(KOSTIBAL_SHIPPED_FONT_DIR /usr/share/fonts/truetype/liberation2
    CACHE PATH "Where the Liberation Sans faces shipped beside the .exe come from")
set(KOSTIBAL_SHIPPED_FONT_LICENSE /usr/share/doc/fonts-liberation2/copyright
    CACHE FILEPATH "The licence of the shipped faces")
set(shipped)
foreach(style Regular Bold Italic)
  set(face ${KOSTIBAL_SHIPPED_FONT_DIR}/LiberationSans-${style}.ttf)
  if(NOT EXISTS ${face})
    message(FATAL_ERROR "${face} is missing (Debian package fonts-liberation2)")
  endif()
  list(APPEND shipped ${face})
endforeach()
if(NOT EXISTS ${KOSTIBAL_SHIPPED_FONT_LICENSE})
  message(FATAL_ERROR "${KOSTIBAL_SHIPPED_FONT_LICENSE} is missing (Debian package fonts-liberation2)")
endif()
add_custom_command(TARGET kostibal POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy ${shipped} $<TARGET_FILE_DIR:kostibal>
                   COMMAND ${CMAKE_COMMAND} -E copy ${KOSTIBAL_SHIPPED_FONT_LICENSE}
                           $<TARGET_FILE_DIR:kostibal>/LiberationSans-LICENSE.txt
                   COMMENT "Shipping Liberation Sans beside kostibal.exe")

include(${windows_source}/Setup.cmake)
