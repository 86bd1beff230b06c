# The hardening that Debian's packages get from dpkg-buildflags (with hardening=+all): position-
# independent executables, the strong stack protector, fortified C library calls, read-only
# relocations bound at start-up, and a stack that cannot run code.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# glibc fortifies only optimised code and warns about the define without optimisation; a
# toolchain that predefines another level is overruled.
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)
