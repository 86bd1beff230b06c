# The time every artifact carries (file times in the package, the setup and the zip, the Windows
# images' link time), so that one commit builds the same bytes whenever it is built: a
# SOURCE_DATE_EPOCH given, else the commit's time, else, in a tree without git (a source
# tarball), the date of the newest entry in dist/linux/changelog. Sets KOSTIBAL_SOURCE_DATE in
# seconds since 1970 and writes it to source-date in the build folder, rewritten only when it
# changes, for the rules that must run again when it does.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(KOSTIBAL_SOURCE_DATE "$ENV{SOURCE_DATE_EPOCH}")
  set(source_date_from "SOURCE_DATE_EPOCH")
  if(NOT KOSTIBAL_SOURCE_DATE MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not \"${KOSTIBAL_SOURCE_DATE}\"")
  endif()
else()
  # Only a repository whose top is this tree: a tarball unpacked inside another repository must
  # not take that one's commit.
  set(KOSTIBAL_SOURCE_DATE "")
  find_program(KOSTIBAL_GIT_PROGRAM git)
  if(KOSTIBAL_GIT_PROGRAM)
    execute_process(COMMAND ${KOSTIBAL_GIT_PROGRAM} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result ERROR_QUIET)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_top)
    if(git_result EQUAL 0 AND EXISTS "${git_top}")
      file(REAL_PATH "${git_top}" git_top)
    endif()
    if(git_result EQUAL 0 AND git_top STREQUAL source_top)
      execute_process(COMMAND ${KOSTIBAL_GIT_PROGRAM} log -1 --format=%ct
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE KOSTIBAL_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_QUIET)
      set(source_date_from "the commit")
      # A new commit configures anew, so that no rule keeps the last one's time.
      execute_process(COMMAND ${KOSTIBAL_GIT_PROGRAM} rev-parse --path-format=absolute
                              --git-path logs/HEAD
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE git_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(git_log AND EXISTS "${git_log}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_log}")
      endif()
    endif()
  endif()
  if(NOT KOSTIBAL_SOURCE_DATE MATCHES "^[0-9]+$")
    # The trailer line: " -- Name <address>  Wed, 16 Dec 2026 12:00:00 +0000".
    file(STRINGS ${PROJECT_SOURCE_DIR}/dist/linux/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${trailer}")
    execute_process(COMMAND date -u -d "${changelog_date}" +%s
                    OUTPUT_VARIABLE KOSTIBAL_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE date_result ERROR_QUIET)
    if(NOT date_result EQUAL 0 OR NOT KOSTIBAL_SOURCE_DATE MATCHES "^[0-9]+$")
      message(FATAL_ERROR "No git commit, and no date in the trailer line of "
                          "dist/linux/changelog: \"${trailer}\"")
    endif()
    set(source_date_from "dist/linux/changelog")
  endif()
endif()
message(STATUS "The artifacts' time: ${KOSTIBAL_SOURCE_DATE}, from ${source_date_from}")
set(KOSTIBAL_SOURCE_DATE_FILE ${PROJECT_BINARY_DIR}/source-date)
file(CONFIGURE OUTPUT ${KOSTIBAL_SOURCE_DATE_FILE} CONTENT "${KOSTIBAL_SOURCE_DATE}\n")
