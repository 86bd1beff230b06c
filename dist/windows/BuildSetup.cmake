# Stages the setup's files and compiles the setup with NSIS. The build runs it for the target
# kostibal_setup; the tests run it again into other folders and compare the two setups:
#
#   cmake -DINPUTS=setup-inputs.cmake -DSTAGE=FOLDER -DOUTPUT=SETUP.EXE -P BuildSetup.cmake
#
# INPUTS is written by Setup.cmake: the configured script, the files, their date and makensis.
cmake_policy(VERSION 3.20)
foreach(argument INPUTS STAGE OUTPUT)
  if(NOT ${argument})
    message(FATAL_ERROR "BuildSetup.cmake needs -D${argument}=...")
  endif()
endforeach()
include(${INPUTS})
if(NOT setup_makensis)
  message(FATAL_ERROR "makensis is missing (Debian package nsis)")
endif()

# Each file under its name in the game's folder: the game and its faces as built, the texts
# with Windows line ends for any editor there, as in the zip.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
set(staged)
set(files ${setup_files})
while(files)
  list(POP_FRONT files name kind source)
  if(kind STREQUAL "text")
    file(READ ${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${STAGE}/${name} "${text}")
  else()
    file(COPY_FILE ${source} ${STAGE}/${name})
  endif()
  list(APPEND staged ${STAGE}/${name})
endwhile()

# The setup keeps each file's time: given the commit's, two builds of one commit are the same
# bytes wherever and whenever they are made.
execute_process(COMMAND touch -d @${setup_date} ${staged} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${setup_makensis} -V2 -WX -INPUTCHARSET UTF8 -DSTAGE=${STAGE}
                        -DOUTFILE=${OUTPUT} ${setup_script}
                COMMAND_ERROR_IS_FATAL ANY)
