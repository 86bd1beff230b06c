# Writes the site's service worker (sw.js) from its template: the list of every file of the
# site folder but the worker, and a cache name from their paths and contents, so that any
# changed byte of the site names a new cache. Rewrites sw.js only when its text changes.
#
#   cmake -DSITE=FOLDER -DTEMPLATE=sw.js.in -P WebWorker.cmake
if(NOT IS_DIRECTORY "${SITE}" OR NOT EXISTS "${TEMPLATE}")
  message(FATAL_ERROR "usage: cmake -DSITE=FOLDER -DTEMPLATE=sw.js.in -P WebWorker.cmake")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
set(entries "")
foreach(file IN LISTS files)
  if(file MATCHES "[\"'\\\\]")
    message(FATAL_ERROR "${SITE}/${file}: a name the worker's list cannot hold")
  endif()
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file}\n${digest}\n")
  list(APPEND entries "  '${file}',")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 16 digest)
set(KOSTIBAL_WORKER_CACHE "kostibal-${digest}")
list(JOIN entries "\n" KOSTIBAL_WORKER_FILES)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
