# What the compilers write holds no folder of this machine: the source and build folders' paths
# in the debug information and in __FILE__ are mapped to fixed ones, as dpkg-buildflags'
# reproducible feature does for Debian's packages. The debug information feeds the linker's
# build ID, which stays in the stripped programs, so without this two checkouts in different
# folders would ship different bytes. GCC takes the last map that matches and clang the longest,
# so the build folder, which often lies inside the source, is named after it.
add_library(kostibal_reproducible INTERFACE)
target_compile_options(kostibal_reproducible INTERFACE
                       "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                       "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
