# Toolchain file: 32-bit Windows (i686) with Debian's mingw-w64.
set(KOSTIBAL_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
