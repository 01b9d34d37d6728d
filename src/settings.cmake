# newswatch_checksettings(EDUURL WAIT KEYWORDS) stops the configure step with
# a clear message when a setting would build a watcher that cannot work.
function(newswatch_checksettings eduurl wait keywords)
  # The address of the page that holds the news list: scheme, host, optional
  # port, and an optional path and query, as a browser's address bar shows
  # it; no user name, no fragment, nothing blank, no quote or backslash.
  if(NOT eduurl MATCHES "^https?://([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?(/[^?# \t\r\n\"\\]*)?(\\?[^# \t\r\n\"\\]*)?$")
    message(FATAL_ERROR "newswatch: NEWSWATCH_EDUURL must be the http or https address "
      "of the page that holds the news list: scheme, host, optional port, and an "
      "optional path and query (no user name, no #fragment, no blanks), such as "
      "http://www.example.com or http://www.example.com/xwzx/tzgg.htm; got '${eduurl}'")
  endif()
  string(LENGTH "${wait}" digits)
  if(NOT wait MATCHES "^(0|[1-9][0-9]*)$" OR digits GREATER 9)
    message(FATAL_ERROR "newswatch: NEWSWATCH_WAIT must be a whole number of seconds, "
      "written without leading zeros, below 1000000000; got '${wait}'")
  endif()
  if(keywords STREQUAL "")
    message(FATAL_ERROR "newswatch: NEWSWATCH_KEYWORDS is empty")
  endif()
  foreach(k IN LISTS keywords)
    if(k STREQUAL "")
      message(FATAL_ERROR "newswatch: NEWSWATCH_KEYWORDS '${keywords}' holds an empty keyword, "
        "which would match every title")
    endif()
  endforeach()
endfunction()

# newswatch_cstring(VAR TEXT) sets VAR to TEXT written as a C++ string
# literal.
function(newswatch_cstring var text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${var} "\"${text}\"" PARENT_SCOPE)
endfunction()

# newswatch_checklayout(ITEMS TITLE DATE LINK) stops the configure step when
# one of the four XPath expressions of the layout is empty or does not
# compile in libxml2's XPath engine, naming its setting. The check is a small
# program built once per build folder with the libxml2 the watcher links
# (src/checklayout.cpp); a cross-build cannot run it, and leaves the check
# to the watcher, which makes it at start.
function(newswatch_checklayout items title date link)
  foreach(field ITEMS TITLE DATE LINK)
    string(TOLOWER ${field} name)
    if("${${name}}" STREQUAL "")
      message(FATAL_ERROR "newswatch: NEWSWATCH_${field} is empty: it must be an XPath expression")
    endif()
  endforeach()
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  # One checker for each libxml2 the build folder has been pointed at.
  string(MD5 whose "${LibXml2_DIR};${LIBXML2_INCLUDE_DIR};${LIBXML2_LIBRARY}")
  set(checker ${CMAKE_BINARY_DIR}/checklayout/${whose}/checklayout${CMAKE_EXECUTABLE_SUFFIX})
  if(NOT EXISTS ${checker})
    try_compile(built ${CMAKE_BINARY_DIR}/checklayout/${whose}/build
      SOURCES ${PROJECT_SOURCE_DIR}/src/checklayout.cpp
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}/src"
      LINK_LIBRARIES LibXml2::LibXml2 CURL::libcurl  # handles.h
      CXX_STANDARD 17
      COPY_FILE ${checker}
      OUTPUT_VARIABLE output)
    if(NOT built)
      message(WARNING "newswatch: the layout check could not be built; the watcher checks "
        "its XPath at start instead:\n${output}")
      return()
    endif()
  endif()
  execute_process(COMMAND ${checker} "NEWSWATCH_ITEMS" "${items}" "NEWSWATCH_TITLE" "${title}"
    "NEWSWATCH_DATE" "${date}" "NEWSWATCH_LINK" "${link}"
    RESULT_VARIABLE status ERROR_VARIABLE why)
  if(NOT status EQUAL 0)
    string(STRIP "${why}" why)
    message(FATAL_ERROR "newswatch: ${why}")
  endif()
endfunction()
