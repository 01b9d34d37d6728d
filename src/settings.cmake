# newswatch_checksettings(EDUURL WAIT KEYWORDS) stops the configure step with
# a clear message when a setting would build a watcher that cannot work.
function(newswatch_checksettings eduurl wait keywords)
  if(NOT eduurl MATCHES "^https?://([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?$")
    message(FATAL_ERROR "newswatch: the site root must be an http or https address "
      "of scheme, host and optional port only (no path, no trailing slash), "
      "such as http://www.example.com; got '${eduurl}'")
  endif()
  string(LENGTH "${wait}" digits)
  if(NOT wait MATCHES "^(0|[1-9][0-9]*)$" OR digits GREATER 9)
    message(FATAL_ERROR "newswatch: the wait must be a whole number of seconds, "
      "written without leading zeros, below 1000000000; got '${wait}'")
  endif()
  if(keywords STREQUAL "")
    message(FATAL_ERROR "newswatch: the keyword list is empty")
  endif()
  foreach(k IN LISTS keywords)
    if(k STREQUAL "")
      message(FATAL_ERROR "newswatch: the keyword list '${keywords}' holds an empty keyword, "
        "which would match every title")
    endif()
  endforeach()
endfunction()
