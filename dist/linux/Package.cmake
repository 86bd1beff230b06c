# The Debian package, made by CPack from the install rules: `make package`, or `cpack -G DEB` in
# the build folder. The files go where Debian's policy for games puts them, under /usr.
set(KOSTIBAL_MAINTAINER "The Kostibal developers <kostibal@maintainers.invalid>"
    CACHE STRING "The package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kostibal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${KOSTIBAL_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${KOSTIBAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-block puzzle: bring the yellow square out")
set(CPACK_PACKAGE_DESCRIPTION
    "Ten rectangular blocks fill all but two cells of a board four cells wide
and five high. Drag them with the mouse, one cell per slide, to bring the
large yellow square out through the white gap in the bottom of the frame.
The window's caption counts your slides.

The package also holds kostibal-solve, which prints a shortest way out.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the labels' face is looked up by name at run time. On
# a Wayland desktop SDL loads EGL itself, for it draws a window there with EGL alone, and its
# title bar where the compositor draws none comes from a libdecor plugin, which libdecor only
# recommends: without one the window has no frame to move or close it by.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, libegl1, libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# CPack gives every member of the package, the ar archive's and both tarballs', the time in
# SOURCE_DATE_EPOCH, and leaves gzip's time out; without it they carry the time of the build.
# Read by cpack itself, so a cpack run by hand or by the tests gets the commit's time too. The
# members' modes follow the umask cpack runs under: make package runs it under 022.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceDate.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} @ONLY CONTENT [[
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} @KOSTIBAL_SOURCE_DATE@)
endif()
]])

include(CPack)
