# What the AppStream data says that the project cannot know for whoever ships it: the game's
# home on the web and the reverse-DNS id of who makes it. Both defaults are placeholders that
# validate and belong to nobody: the address is under .invalid, which never resolves (so any
# check that follows links catches it), and the id is that of the domain reserved for examples,
# as the component id's default is. A distributor sets both (docs/packaging.md).
#
# Gives KOSTIBAL_METAINFO_HOMEPAGE and KOSTIBAL_METAINFO_DEVELOPER, the address and who makes it
# (KOSTIBAL_PUBLISHER) as the metainfo writes them.
set(KOSTIBAL_HOMEPAGE_URL "https://kostibal.invalid/" CACHE STRING
    "The game's https:// homepage in its AppStream data: a placeholder, distributors set it")
set(KOSTIBAL_DEVELOPER_ID "org.example" CACHE STRING
    "The reverse-DNS id of the game's maker in its AppStream data: a placeholder, distributors set it")

# An error's text that starts with a space is printed as it is, on one line; CMake wraps any other.
# The address takes what RFC 3986 allows in one, bar the brackets of an IPv6 host and the
# semicolon, which CMake's lists would cut the address at; AppStream 1.0 flags every scheme but
# https.
set(url_host "[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+(:[0-9]+)?")
set(url_path "(/[-A-Za-z0-9._~:/?#@!$&'()*+,=%]*)?")
if(NOT KOSTIBAL_HOMEPAGE_URL MATCHES "^https://${url_host}${url_path}$")
  message(FATAL_ERROR " KOSTIBAL_HOMEPAGE_URL must be the game's https:// address, such as "
                      "https://example.org/kostibal, not \"${KOSTIBAL_HOMEPAGE_URL}\"")
endif()
# Labels of lowercase letters, digits, hyphens and underscores, at least two, the first (the
# top-level domain) a letter's: what AppStream takes, less what no domain name can be.
if(NOT KOSTIBAL_DEVELOPER_ID MATCHES "^[a-z][a-z0-9-]*(\\.[a-z0-9]([a-z0-9_-]*[a-z0-9])?)+$")
  message(FATAL_ERROR " KOSTIBAL_DEVELOPER_ID must be a reverse-DNS id in lowercase, such as "
                      "io.github.someone, not \"${KOSTIBAL_DEVELOPER_ID}\"")
endif()
if(KOSTIBAL_HOMEPAGE_URL STREQUAL "https://kostibal.invalid/"
   OR KOSTIBAL_DEVELOPER_ID STREQUAL "org.example")
  message(STATUS "AppStream data: placeholder homepage or developer id; a distributor sets "
                 "KOSTIBAL_HOMEPAGE_URL and KOSTIBAL_DEVELOPER_ID (docs/packaging.md)")
endif()

# AppStream 1.0 names who makes a component in a developer block with an id, and its validator
# flags the older developer_name as deprecated and its absence as missing information; 0.16's
# neither reads the block nor accepts it, and no form passes both. The data is written in the
# form of the AppStream that the build finds, as a distribution builds a package on the release
# it is for; without one, in 1.0's, which every release since reads.
find_program(KOSTIBAL_APPSTREAMCLI_PROGRAM appstreamcli)
set(appstream_version "")
if(KOSTIBAL_APPSTREAMCLI_PROGRAM)
  execute_process(COMMAND "${KOSTIBAL_APPSTREAMCLI_PROGRAM}" --version
                  OUTPUT_VARIABLE appstream_version ERROR_QUIET)
  string(REGEX MATCH "[0-9]+\\.[0-9]+(\\.[0-9]+)?" appstream_version "${appstream_version}")
endif()

function(kostibal_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
kostibal_xml_text(KOSTIBAL_METAINFO_HOMEPAGE "${KOSTIBAL_HOMEPAGE_URL}")
kostibal_xml_text(developer_name "${KOSTIBAL_PUBLISHER}")
if(appstream_version AND appstream_version VERSION_LESS 1.0)
  set(KOSTIBAL_METAINFO_DEVELOPER "  <developer_name>${developer_name}</developer_name>")
  message(STATUS "AppStream data: developer_name, for AppStream ${appstream_version}")
else()
  set(KOSTIBAL_METAINFO_DEVELOPER "  <developer id=\"${KOSTIBAL_DEVELOPER_ID}\">
    <name>${developer_name}</name>
  </developer>")
  if(NOT appstream_version)
    set(appstream_version "1.0, no appstreamcli found")
  endif()
  message(STATUS "AppStream data: developer ${KOSTIBAL_DEVELOPER_ID}, "
                 "for AppStream ${appstream_version}")
endif()
