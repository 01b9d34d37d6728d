# Unpacks newswatch-windows.zip and checks what a user gets: the watcher
# itself and 使用说明.txt, a guide that Notepad reads rightly (UTF-8 with a
# byte order mark, CRLF line ends) and that names the site and keywords the
# watcher was built for. Run in a UTF-8 locale, which libarchive needs for
# the guide's name.
#
#   cmake -DZIP=... -DEXE=newswatch.exe -DDIR=scratch -DEDUURL=... -DKEYWORDS=a|b
#         -P windowszip.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()

file(GLOB_RECURSE names RELATIVE ${DIR} ${DIR}/*)
list(SORT names)
if(NOT names STREQUAL "newswatch.exe;使用说明.txt")
  message(FATAL_ERROR "${ZIP} holds '${names}', not newswatch.exe and 使用说明.txt")
endif()

file(SHA256 ${EXE} built)
file(SHA256 ${DIR}/newswatch.exe packed)
if(NOT packed STREQUAL built)
  message(FATAL_ERROR "the newswatch.exe in ${ZIP} is not the one built, ${EXE}")
endif()

set(guide ${DIR}/使用说明.txt)
# Its bytes as hex pairs, each followed by a blank ("ef bb bf ..."), since
# file(READ) gives text without its carriage returns.
file(READ ${guide} bytes HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
string(FIND "${bytes}" "ef bb bf " bom)
if(NOT bom EQUAL 0)
  message(FATAL_ERROR "使用说明.txt does not start with a UTF-8 byte order mark")
endif()
string(REPLACE "0d 0a " "" bare "${bytes}")
string(FIND "${bare}" "0a " lf)
string(FIND "${bare}" "0d " cr)
if(NOT lf EQUAL -1 OR NOT cr EQUAL -1)
  message(FATAL_ERROR "使用说明.txt has a line end that is not CRLF")
endif()
file(READ ${guide} text)
string(REPLACE "|" ";" keywords "${KEYWORDS}")
foreach(wanted IN LISTS keywords ITEMS "${EDUURL}" "双击" "double-click" "Enter")
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "使用说明.txt does not say '${wanted}'")
  endif()
endforeach()
file(REMOVE_RECURSE ${DIR})
message(STATUS "newswatch.exe and 使用说明.txt packed")
