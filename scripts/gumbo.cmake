# The build of gumbo's upstream source, which ships autotools files that
# need a newer autoconf than Debian 12 has: scripts/libs.sh puts this in
# the unpacked tree as its CMakeLists.txt. A static libgumbo, its two public
# headers, and a CMake package file (gumbo::gumbo).
cmake_minimum_required(VERSION 3.16)
project(gumbo VERSION 0.13.0 LANGUAGES C)

add_library(gumbo
  src/attribute.c src/char_ref.c src/error.c src/parser.c src/string_buffer.c
  src/string_piece.c src/tag.c src/tokenizer.c src/utf8.c src/util.c src/vector.c)
set_target_properties(gumbo PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
target_include_directories(gumbo PUBLIC
  $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/src> $<INSTALL_INTERFACE:include>)

include(GNUInstallDirs)
install(TARGETS gumbo EXPORT gumboTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES src/gumbo.h src/tag_enum.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT gumboTargets NAMESPACE gumbo:: FILE gumboConfig.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gumbo)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/gumboConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gumboConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/gumbo)
