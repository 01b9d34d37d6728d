# Reads the resources back out of a built newswatch.exe with windres, and
# checks for the version resource that Explorer's Properties and Task
# Manager show and for the application manifest that Windows reads at start.
#
#   cmake -DWINDRES=... -DEXE=newswatch.exe -DVERSION=1.2.3 -P windowsresources.cmake
execute_process(COMMAND ${WINDRES} -i ${EXE} -O rc
  OUTPUT_VARIABLE rc ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "windres cannot read the resources of ${EXE}: ${error}")
endif()

string(REPLACE "." ", " fileversion "${VERSION}")
set(expected
  "1 VERSIONINFO"
  "FILEVERSION ${fileversion}, 0"
  "PRODUCTVERSION ${fileversion}, 0"
  "VALUE \"ProductName\", \"newswatch\""
  "VALUE \"FileDescription\", \"newswatch: "
  "VALUE \"FileVersion\", \"${VERSION}\""
  "VALUE \"ProductVersion\", \"${VERSION}\""
  "VALUE \"LegalCopyright\", \"Copyright (C) "
  "VALUE \"OriginalFilename\", \"newswatch.exe\""
  # The manifest, its quotes doubled as windres writes them.
  "1 24 /* RT_MANIFEST */"
  "<supportedOS Id=\"\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"\"/>"  # Windows 7
  "<supportedOS Id=\"\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"\"/>"  # 8
  "<supportedOS Id=\"\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"\"/>"  # 8.1
  "<supportedOS Id=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\"/>"  # 10 and 11
  "<activeCodePage xmlns=\"\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\"\">UTF-8</activeCodePage>"
  "<requestedExecutionLevel level=\"\"asInvoker\"\" uiAccess=\"\"false\"\"/>")
set(missing "")
foreach(text IN LISTS expected)
  string(FIND "${rc}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND missing "\n  ${text}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the resources of ${EXE} lack:${missing}\nwindres reads:\n${rc}")
endif()
message(STATUS "version resource and manifest present")
