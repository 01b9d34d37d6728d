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

# newswatch_windowszip(TARGET ZIP EDUURL WAIT KEYWORDS) packs the watcher
# TARGET as its users get it: ZIP holds newswatch.exe, which is TARGET
# stripped of its symbols and debug information (about 60% of the file;
# the version resource and the manifest stay), and 使用说明.txt, a guide that
# names the EDUURL, KEYWORDS and WAIT the watcher was built with. TARGET
# itself keeps them, beside the build: the stripped exe's code and data lie
# at the same addresses, so an address from a crash report resolves against
# it (x86_64-w64-mingw32-addr2line -e TARGET.exe ADDRESS). MSVC has no
# strip, and needs none: it never writes debug information into an .exe.
function(newswatch_windowszip target zip eduurl wait keywords)
  set(package ${CMAKE_CURRENT_BINARY_DIR}/${target}-package)

  # The guide, 使用说明.txt, as Notepad on any Windows reads it rightly:
  # UTF-8 with a byte order mark, CRLF line ends.
  set(guidetemplate ${PROJECT_SOURCE_DIR}/src/windows-guide.txt.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${guidetemplate})
  set(NW_EDUURL "${eduurl}")
  list(JOIN keywords "、" NW_KEYWORDS_ZH)
  list(JOIN keywords ", " NW_KEYWORDS_EN)
  math(EXPR minutes "${wait} / 60")
  math(EXPR seconds "${wait} % 60")
  if(minutes GREATER 0 AND seconds EQUAL 0)
    set(NW_WAIT_ZH "${minutes} 分钟")
    set(NW_WAIT_EN "${minutes} minutes")
  else()
    set(NW_WAIT_ZH "${wait} 秒")
    set(NW_WAIT_EN "${wait} seconds")
  endif()
  file(READ ${guidetemplate} guide)
  string(CONFIGURE "${guide}" guide @ONLY)
  string(REPLACE "\r" "" guide "${guide}")
  string(REPLACE "\n" "\r\n" guide "${guide}")
  string(ASCII 239 187 191 bom)
  file(WRITE ${package}/guide.new "${bom}${guide}")
  configure_file(${package}/guide.new ${package}/使用说明.txt COPYONLY)  # touched only when it changes

  if(CMAKE_STRIP)
    set(pack ${CMAKE_STRIP} --strip-all -o ${package}/newswatch.exe $<TARGET_FILE:${target}>)
  else()
    set(pack ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${package}/newswatch.exe)
  endif()
  # The zip. Its names are stored as UTF-8, which libarchive does only in a
  # UTF-8 locale.
  add_custom_command(OUTPUT ${zip}
    COMMAND ${pack}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
            ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip newswatch.exe 使用说明.txt
    WORKING_DIRECTORY ${package}
    DEPENDS ${target} ${package}/使用说明.txt
    VERBATIM)
  add_custom_target(${target}-zip ALL DEPENDS ${zip})
endfunction()

# The zip for the users of this build, whose settings are checked first.
newswatch_checksettings("${NEWSWATCH_EDUURL}" "${NEWSWATCH_WAIT}" "${NEWSWATCH_KEYWORDS}")
newswatch_windowszip(newswatch ${CMAKE_BINARY_DIR}/newswatch-windows.zip
  "${NEWSWATCH_EDUURL}" "${NEWSWATCH_WAIT}" "${NEWSWATCH_KEYWORDS}")
