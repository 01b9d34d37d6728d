# Finds libxml2, ada and gumbo, and says in one line each which one the
# build uses and why. Nothing is fetched or built here: scripts/deps.sh (the
# install step) has built the versions pinned in scripts/libraries.txt into
# the per-user cache where the system's are not in the range that file gives
# them, and they are taken from there; else the system's are. Set
# NEWSWATCH_PINNED_LIBS=OFF to build against the system's (or
# CMAKE_PREFIX_PATH's) whatever they are.

# The install step's rules (where it builds, which versions stand in for a
# pin) are scripts/pinrules.sh's; without a shell (Visual Studio), there is
# no cache, and versions are only named.
find_program(NEWSWATCH_SH sh)
mark_as_advanced(NEWSWATCH_SH)
set(libs_cache "")
if(NEWSWATCH_SH)
  execute_process(COMMAND ${NEWSWATCH_SH} ${PROJECT_SOURCE_DIR}/scripts/pinrules.sh cache
    OUTPUT_VARIABLE libs_cache OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(NEWSWATCH_LIBS_CACHE "${libs_cache}" CACHE PATH
  "Where scripts/deps.sh builds the pinned libraries (scripts/pinrules.sh)")
if(WIN32 OR CMAKE_CROSSCOMPILING)
  set(pinned_default OFF)  # the cross-build and vcpkg bring their own
else()
  set(pinned_default ON)
endif()
option(NEWSWATCH_PINNED_LIBS
  "Use the libxml2, ada and gumbo that scripts/deps.sh built at the pinned versions, where it built them"
  ${pinned_default})

# newswatch_library(NAME PACKAGE): finds NAME (find_package
# PACKAGE), from the cache where scripts/deps.sh built it, else from the
# system, and says which and why.
function(newswatch_library name package)
  file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/libraries.txt pin REGEX "^${name}[ \t]")
  string(REGEX REPLACE "[ \t]+" ";" pin "${pin}")
  list(GET pin 1 source)
  list(GET pin 2 version)
  list(GET pin 5 system)
  set(dir "")
  set(standin "")
  if(NEWSWATCH_PINNED_LIBS)
    set(built ${version})
    if(EXISTS "${NEWSWATCH_LIBS_CACHE}/native/${source}-${version}.instead")
      file(STRINGS "${NEWSWATCH_LIBS_CACHE}/native/${source}-${version}.instead" built LIMIT_COUNT 1)
      set(standin ", standing in for the pinned ${version}, which has left Debian's archive")
    endif()
    if(EXISTS "${NEWSWATCH_LIBS_CACHE}/native/${source}-${built}/built-with")
      set(dir "${NEWSWATCH_LIBS_CACHE}/native/${source}-${built}")
    endif()
  endif()

  # A static libxml2's package file names what it needs beside it, so the
  # package file is preferred to CMake's own module.
  set(CMAKE_FIND_PACKAGE_PREFER_CONFIG ON)
  if(dir)
    unset(${package}_DIR CACHE)  # a build folder configured before deps.sh built it
    find_package(${package} CONFIG REQUIRED PATHS "${dir}" NO_DEFAULT_PATH)
  else()
    find_package(${package} QUIET)
  endif()
  if(NOT ${package}_FOUND AND name STREQUAL "gumbo")
    # gumbo has no CMake package file of its own: vcpkg's port names it
    # unofficial-gumbo, and Debian's and Ubuntu's libgumbo-dev have a
    # pkg-config file only.
    find_package(unofficial-gumbo CONFIG QUIET)
    find_package(PkgConfig QUIET)
    if(unofficial-gumbo_FOUND)
      add_library(gumbo::gumbo ALIAS unofficial::gumbo::gumbo)
      set(gumbo_FOUND TRUE)
      set(gumbo_VERSION "${unofficial-gumbo_VERSION}")
      set(gumbo_DIR "${unofficial-gumbo_DIR}")
    elseif(PKG_CONFIG_FOUND)
      pkg_check_modules(gumbo QUIET IMPORTED_TARGET GLOBAL gumbo)
      if(gumbo_FOUND)
        add_library(gumbo::gumbo ALIAS PkgConfig::gumbo)
        set(gumbo_DIR "${gumbo_LIBDIR} (pkg-config)")
      endif()
    endif()
  endif()
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR "newswatch: no ${name} was found. scripts/deps.sh builds ${name} "
      "${version}, pinned in scripts/libraries.txt, from Debian's archive (it must reach one: "
      "NEWSWATCH_DEBIAN_MIRROR names a mirror); or name a ${name} that stands in for it "
      "(scripts/libraries.txt says which) in CMAKE_PREFIX_PATH")
  endif()
  if(DEFINED ${package}_VERSION)
    set(found ${${package}_VERSION})
  elseif(DEFINED LIBXML2_VERSION_STRING)
    set(found ${LIBXML2_VERSION_STRING})
  else()
    set(found "(version unknown)")
  endif()

  if(dir)
    message(STATUS "newswatch: ${name} ${found}${standin}: built by scripts/deps.sh from "
      "Debian's source, static, in ${dir}")
    return()
  endif()
  if(${package}_DIR)
    set(where "${${package}_DIR}")
  else()
    set(where "${LIBXML2_INCLUDE_DIR}")  # CMake's FindLibXml2
  endif()
  set(whose "found in ${where}")
  if(NEWSWATCH_PINNED_LIBS)
    set(why "no pinned ${name} was built: scripts/deps.sh builds one from Debian's archive")
  else()
    set(why "NEWSWATCH_PINNED_LIBS is OFF")
  endif()
  if(NOT NEWSWATCH_SH)
    message(STATUS "newswatch: ${name} ${found}, ${whose} (with no shell to run "
      "scripts/pinrules.sh, its range is not checked: scripts/libraries.txt gives it)")
    return()
  endif()
  execute_process(COMMAND ${NEWSWATCH_SH} ${PROJECT_SOURCE_DIR}/scripts/pinrules.sh inrange
    "${found}" "${version}" "${system}"
    RESULT_VARIABLE inrange OUTPUT_VARIABLE range OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(inrange EQUAL 0)
    message(STATUS "newswatch: ${name} ${found}, ${whose}: in the range the tests were run "
      "with (${range})")
  else()
    message(WARNING "newswatch: ${name} ${found}, ${whose}, is not in the range the tests "
      "were run with (${range}), and ${why}. What then reads otherwise: docs/reading.md.")
  endif()
endfunction()

newswatch_library(libxml2 LibXml2)
newswatch_library(ada ada)
newswatch_library(gumbo gumbo)
