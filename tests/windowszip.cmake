# Unpacks newswatch-windows.zip and checks what a user gets: the watcher
# itself and 使用说明.txt, a guide that Notepad reads rightly (UTF-8 with a
# byte order mark, CRLF line ends) and that names the site and keywords the
# watcher was built for. Run in a UTF-8 locale, which libarchive needs for
# the guide's name.
#
# The unpacked files stay in DIR, for the tests that run the exe.
#
#   cmake -DZIP=... -DBUILT=newswatch.exe -DDIR=unpacked -DEDUURL=... -DKEYWORDS=a|b
#         -DOBJDUMP=x86_64-w64-mingw32-objdump -DOBJCOPY=x86_64-w64-mingw32-objcopy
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

# The exe that users get carries no symbols and no debug information...
set(packed ${DIR}/newswatch.exe)
execute_process(COMMAND ${OBJDUMP} -h -t ${packed} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump cannot read the newswatch.exe in ${ZIP}")
endif()
string(REGEX MATCHALL "[ \n]\\.debug_[a-z_]+" debug "${headers}")
if(debug)
  message(FATAL_ERROR "the newswatch.exe in ${ZIP} carries debug sections:${debug}")
endif()
string(FIND "${headers}" "SYMBOL TABLE:\nno symbols" nosymbols)
if(nosymbols EQUAL -1)
  message(FATAL_ERROR "the newswatch.exe in ${ZIP} carries a symbol table")
endif()

# ...and is the exe built, BUILT, whose symbols stay beside the build: the
# same code and data at the same addresses, so that an address from a crash
# resolves against BUILT. objcopy lays out what Windows loads, by address.
foreach(exe IN ITEMS packed BUILT)
  execute_process(COMMAND ${OBJCOPY} -O binary ${${exe}} ${DIR}/${exe}.image RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy cannot read ${${exe}}")
  endif()
  file(SHA256 ${DIR}/${exe}.image ${exe}image)
  file(REMOVE ${DIR}/${exe}.image)
endforeach()
if(NOT packedimage STREQUAL BUILTimage)
  message(FATAL_ERROR "the newswatch.exe in ${ZIP} does not load as the one built, ${BUILT}")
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
message(STATUS "newswatch.exe, stripped, and 使用说明.txt packed")
