# Cross-compiling for Windows with Debian's mingw-w64; the including file sets KOSTIBAL_MINGW_ARCH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KOSTIBAL_MINGW_ARCH})
set(_triplet ${KOSTIBAL_MINGW_ARCH}-w64-mingw32)

# The posix thread model, so that the C++ runtime has std::thread and std::mutex.
set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)

# Libraries and headers come from the toolchain's own tree and from the cross-built
# third-party prefix (KOSTIBAL_WINDOWS_PREFIX), never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
if(KOSTIBAL_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KOSTIBAL_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
