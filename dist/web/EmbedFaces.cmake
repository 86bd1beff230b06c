# Writes a C++ source that holds the page's cut faces as the program's own constant data, with
# the table window/ui/web/Font.cpp looks them up in by file name. Built into the program, a
# face is there to open at once: nothing is copied into a file system as the page starts, nor
# read out of one.
#
#   cmake -DOUTPUT=Faces.cpp -DFACES=a.ttf;b.ttf -P EmbedFaces.cmake
if(NOT OUTPUT OR NOT FACES)
  message(FATAL_ERROR "usage: cmake -DOUTPUT=Faces.cpp -DFACES=a.ttf;b.ttf -P EmbedFaces.cmake")
endif()

set(arrays "")
set(entries "")
set(index 0)
foreach(face IN LISTS FACES)
  if(NOT EXISTS "${face}")
    message(FATAL_ERROR "${face} is missing")
  endif()
  get_filename_component(name "${face}" NAME)
  file(READ "${face}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes to a line (CMake's expressions count no repeats).
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(REGEX REPLACE "\n    $" "" bytes "${bytes}")
  string(APPEND arrays "// ${name}\nconstexpr unsigned char Face${index}[${size}] = {\n    ${bytes}\n};\n")
  string(APPEND entries "        {\"${name}\", Face${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [=[
// Written by dist/web/EmbedFaces.cmake from the page's cut faces; not to be edited.
#include "ui/web/BuiltInFaces.h"

namespace kostibal::ui {

namespace {

@arrays@
}  // namespace

std::span<const BuiltInFace> BuiltInFaces() {
    static constexpr BuiltInFace faces[] = {
@entries@    };
    return faces;
}

}  // namespace kostibal::ui
]=])
