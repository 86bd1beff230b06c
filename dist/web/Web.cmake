# The game as a web page: the program compiled to WebAssembly, our own page around its canvas,
# the label faces built in, and the notices of everything linked in, in one folder (site/)
# that any static web server can serve.
set(KOSTIBAL_FACES_DIR "/usr/share/fonts/truetype/liberation2" CACHE PATH
    "Where the Liberation Sans faces are (Debian package fonts-liberation2)")
set(KOSTIBAL_SITE_DIR "${CMAKE_BINARY_DIR}/site")

set(faces LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSans-Italic.ttf)
# The whole faces would be most of the page's weight: what is built in is each face cut down
# to the characters the game draws (FaceCharacters.txt), in faces/ beside the site. The cut
# keeps everything that can change a drawn pixel: the hinting (instructions, cvt, fpgm, prep,
# gasp, kept by pyftsubset's default), the kern table SDL_ttf kerns with, and every layout
# feature for a shaper. Kept besides: all of the name table (copyright, licence) and the
# outline of .notdef. Dropped: glyph names and FontForge's timestamp (FFTM), which nothing
# draws with. tests/web/FaceTest.cpp checks the cut against the game's texts and the whole faces.
find_program(KOSTIBAL_PYFTSUBSET pyftsubset REQUIRED)  # Debian package fonttools
# Debian's own Python, which has fonttools; a Python first on PATH may not.
find_program(KOSTIBAL_FONTTOOLS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(KOSTIBAL_FACE_CHARACTERS "${CMAKE_CURRENT_LIST_DIR}/FaceCharacters.txt")
set(KOSTIBAL_SUBSET_FACES_DIR "${CMAKE_BINARY_DIR}/faces")
file(MAKE_DIRECTORY "${KOSTIBAL_SUBSET_FACES_DIR}")
set(subset_faces)
foreach(face IN LISTS faces)
  if(NOT EXISTS "${KOSTIBAL_FACES_DIR}/${face}")
    message(FATAL_ERROR "${KOSTIBAL_FACES_DIR}/${face} is missing (Debian package fonts-liberation2)")
  endif()
  set(subset "${KOSTIBAL_SUBSET_FACES_DIR}/${face}")
  add_custom_command(OUTPUT "${subset}"
    COMMAND "${KOSTIBAL_PYFTSUBSET}" "${KOSTIBAL_FACES_DIR}/${face}"
            "--text-file=${KOSTIBAL_FACE_CHARACTERS}" "--output-file=${subset}"
            --legacy-kern "--layout-features=*" "--name-IDs=*" --notdef-outline
            --drop-tables+=FFTM
    # The faces' licence reserves their name for the faces as made: a cut goes by another.
    COMMAND "${KOSTIBAL_FONTTOOLS_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/web/rename-face"
            "${subset}" "Liberation Sans" "Kostibal Sans"
    DEPENDS "${KOSTIBAL_FACES_DIR}/${face}" "${KOSTIBAL_FACE_CHARACTERS}"
            "${PROJECT_SOURCE_DIR}/tools/web/rename-face"
    COMMENT "Cutting ${face} down to the game's characters"
    VERBATIM)
  list(APPEND subset_faces "${subset}")
endforeach()
# The cut faces are built into the program as constant data, which window/ui/web/Font.cpp
# opens them from.
set(built_in_faces "${KOSTIBAL_SUBSET_FACES_DIR}/BuiltInFaces.cpp")
add_custom_command(OUTPUT "${built_in_faces}"
  COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${built_in_faces}" "-DFACES=${subset_faces}"
          -P "${CMAKE_CURRENT_LIST_DIR}/EmbedFaces.cmake"
  DEPENDS ${subset_faces} "${CMAKE_CURRENT_LIST_DIR}/EmbedFaces.cmake"
  COMMENT "Building the cut faces into the program"
  VERBATIM)
target_sources(kostibal PRIVATE "${built_in_faces}")

set_target_properties(kostibal PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KOSTIBAL_SITE_DIR}"
                                          SUFFIX ".js")
# A browser page, with the memory it needs growing as it is asked for. WebGL 1 is enough for
# SDL's renderer and is there wherever WebGL is. Emscripten's small allocator serves a program
# that allocates little: the larger one is called often enough as the faces are opened that
# the browser compiles it again, optimised, while the first frame is still being made. SDL 3's
# script makes a folder in Emscripten's file system for dropped files as it makes the window,
# so the file system is built in even for a program that opens no file (as the game happens to
# through freetype). The benchmark's bare page links the same way.
add_library(web_page_link INTERFACE)
target_link_options(web_page_link INTERFACE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
                    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sMALLOC=emmalloc
                    -sFORCE_FILESYSTEM=1)
target_link_libraries(kostibal PRIVATE web_page_link)

configure_file(${CMAKE_CURRENT_LIST_DIR}/index.html "${KOSTIBAL_SITE_DIR}/index.html" COPYONLY)
# The faces' licence, and those of the libraries built into the program.
configure_file(/usr/share/doc/fonts-liberation2/copyright
               "${KOSTIBAL_SITE_DIR}/notices/fonts-liberation2.txt" COPYONLY)
foreach(library libsdl3 freetype libsdl3-ttf)
  set(notice "${KOSTIBAL_WEB_PREFIX}/share/doc/${library}/copyright")
  if(NOT EXISTS "${notice}")
    message(FATAL_ERROR "${notice} is missing: set KOSTIBAL_WEB_PREFIX to the folder that "
                        "tools/third-party/build-web-libs prints")
  endif()
  configure_file("${notice}" "${KOSTIBAL_SITE_DIR}/notices/${library}.txt" COPYONLY)
endforeach()

# Installing the page: its manifest, from the project's own name and version, and the globe's
# icons drawn by the host's exporter (a cross build cannot run one of its own).
set(KOSTIBAL_ICON_TOOL "" CACHE FILEPATH
    "The host's kostibal_icon, which draws the page's icons (make web builds one)")
if(NOT KOSTIBAL_ICON_TOOL)
  message(FATAL_ERROR "The web page needs KOSTIBAL_ICON_TOOL: the kostibal_icon of a host "
                      "build (make web builds one)")
endif()
string(SUBSTRING "${PROJECT_NAME}" 0 1 initial)
string(TOUPPER "${initial}" initial)
string(SUBSTRING "${PROJECT_NAME}" 1 -1 rest)
set(KOSTIBAL_WEB_NAME "${initial}${rest}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/manifest.webmanifest.in
               "${KOSTIBAL_SITE_DIR}/manifest.webmanifest" @ONLY)
set(web_icons)
foreach(size 192 512)
  set(png "${KOSTIBAL_SITE_DIR}/icons/kostibal-${size}.png")
  add_custom_command(OUTPUT "${png}"
                     COMMAND ${CMAKE_COMMAND} -E make_directory "${KOSTIBAL_SITE_DIR}/icons"
                     COMMAND ${KOSTIBAL_ICON_TOOL} "${png}" ${size}
                     DEPENDS ${KOSTIBAL_ICON_TOOL}
                     COMMENT "Drawing the page's ${size} x ${size} icon" VERBATIM)
  list(APPEND web_icons "${png}")
endforeach()

# Playing offline: the service worker lists every file of the finished site and names its cache
# after their contents. The folder is read anew on every build, so that no changed file of it,
# whoever wrote it, can be missed; sw.js itself is only rewritten when its text changes.
add_custom_target(kostibal_site ALL
                  COMMAND ${CMAKE_COMMAND} -DSITE=${KOSTIBAL_SITE_DIR}
                          -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/sw.js.in
                          -P ${CMAKE_CURRENT_LIST_DIR}/WebWorker.cmake
                  DEPENDS ${web_icons} ${CMAKE_CURRENT_LIST_DIR}/WebWorker.cmake
                          ${CMAKE_CURRENT_LIST_DIR}/sw.js.in
                  COMMENT "Listing the site's files for its service worker" VERBATIM)
add_dependencies(kostibal_site kostibal)
