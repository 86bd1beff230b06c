# The game as a web page: the program compiled to WebAssembly, our own page around its canvas,
# the label faces built in, and the notices of everything linked in, in one folder (site/)
# that any static web server can serve.
set(KOSTIBAL_FACES_DIR "/usr/share/fonts/truetype/liberation2" CACHE PATH
    "Where the Liberation Sans faces are (Debian package fonts-liberation2)")
set(KOSTIBAL_SITE_DIR "${CMAKE_BINARY_DIR}/site")

set(faces LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSans-Italic.ttf)
set(embedded)
foreach(face IN LISTS faces)
  if(NOT EXISTS "${KOSTIBAL_FACES_DIR}/${face}")
    message(FATAL_ERROR "${KOSTIBAL_FACES_DIR}/${face} is missing (Debian package fonts-liberation2)")
  endif()
  # FontWeb.cpp opens them from /fonts/.
  list(APPEND embedded "SHELL:--embed-file ${KOSTIBAL_FACES_DIR}/${face}@/fonts/${face}")
  # A changed face links anew.
  set_property(TARGET kostibal APPEND PROPERTY LINK_DEPENDS "${KOSTIBAL_FACES_DIR}/${face}")
endforeach()

set_target_properties(kostibal PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KOSTIBAL_SITE_DIR}"
                                          SUFFIX ".js")
target_link_options(kostibal PRIVATE
  ${embedded}
  # A browser page, with the memory it needs growing as it is asked for.
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # WebGL 1 is enough for SDL's renderer and is there wherever WebGL is.
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=1)

configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html "${KOSTIBAL_SITE_DIR}/index.html" COPYONLY)
# The faces' licence, and those of the libraries built into the program.
configure_file(/usr/share/doc/fonts-liberation2/copyright
               "${KOSTIBAL_SITE_DIR}/notices/fonts-liberation2.txt" COPYONLY)
foreach(library libsdl2 freetype libsdl2-ttf)
  set(notice "${KOSTIBAL_WEB_PREFIX}/share/doc/${library}/copyright")
  if(NOT EXISTS "${notice}")
    message(FATAL_ERROR "${notice} is missing: set KOSTIBAL_WEB_PREFIX to the folder that "
                        "tools/third-party/build-web-libs prints")
  endif()
  configure_file("${notice}" "${KOSTIBAL_SITE_DIR}/notices/${library}.txt" COPYONLY)
endforeach()
