# What the Windows build adds to the watcher: the version resource and the
# application manifest in every .exe, and newswatch-windows.zip, the watcher
# with a short guide in Chinese and English, to hand to its users.

# newswatch_resources(TARGET) builds the resources into TARGET on Windows.
function(newswatch_resources target)
  if(NOT WIN32)
    return()
  endif()
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/newswatch.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/newswatch.rc PROPERTIES
    OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/newswatch.manifest)
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)  # the resource holds the manifest
  endif()
endfunction()

if(NOT WIN32)
  return()
endif()

set(NW_FILEVERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
string(REPLACE "." "," NW_FILEVERSION_COMMAS "${NW_FILEVERSION}")
set(NW_MANIFEST ${CMAKE_BINARY_DIR}/newswatch.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/newswatch.manifest.in ${NW_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/newswatch.rc.in ${CMAKE_BINARY_DIR}/newswatch.rc @ONLY)

# The guide, 使用说明.txt, as Notepad on any Windows reads it rightly: UTF-8
# with a byte order mark, CRLF line ends. It names the site, the keywords and
# the wait that this build watches with.
newswatch_checksettings("${NEWSWATCH_EDUURL}" "${NEWSWATCH_WAIT}" "${NEWSWATCH_KEYWORDS}")
set(guidetemplate ${CMAKE_CURRENT_LIST_DIR}/windows-guide.txt.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${guidetemplate})
set(NW_EDUURL "${NEWSWATCH_EDUURL}")
list(JOIN NEWSWATCH_KEYWORDS "、" NW_KEYWORDS_ZH)
list(JOIN NEWSWATCH_KEYWORDS ", " NW_KEYWORDS_EN)
math(EXPR minutes "${NEWSWATCH_WAIT} / 60")
math(EXPR seconds "${NEWSWATCH_WAIT} % 60")
if(minutes GREATER 0 AND seconds EQUAL 0)
  set(NW_WAIT_ZH "${minutes} 分钟")
  set(NW_WAIT_EN "${minutes} minutes")
else()
  set(NW_WAIT_ZH "${NEWSWATCH_WAIT} 秒")
  set(NW_WAIT_EN "${NEWSWATCH_WAIT} seconds")
endif()
file(READ ${guidetemplate} guide)
string(CONFIGURE "${guide}" guide @ONLY)
string(REPLACE "\r" "" guide "${guide}")
string(REPLACE "\n" "\r\n" guide "${guide}")
string(ASCII 239 187 191 bom)
set(package ${CMAKE_BINARY_DIR}/package)
file(WRITE ${package}/guide.new "${bom}${guide}")
configure_file(${package}/guide.new ${package}/使用说明.txt COPYONLY)  # touched only when it changes

# The zip. Its names are stored as UTF-8, which libarchive does only in a
# UTF-8 locale.
set(zip ${CMAKE_BINARY_DIR}/newswatch-windows.zip)
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:newswatch> ${package}/newswatch.exe
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
          ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip newswatch.exe 使用说明.txt
  WORKING_DIRECTORY ${package}
  DEPENDS newswatch ${package}/使用说明.txt
  VERBATIM)
add_custom_target(windowszip ALL DEPENDS ${zip})
