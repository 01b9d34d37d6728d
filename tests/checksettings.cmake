# Runs the settings check on one set of values, for ctest:
#   cmake -DEDUURL=... -DWAIT=... -DKEYWORDS=a|b -P checksettings.cmake
# Keywords are separated by | here, since ctest splits arguments at ;.
include(${CMAKE_CURRENT_LIST_DIR}/../src/settings.cmake)
string(REPLACE "|" ";" KEYWORDS "${KEYWORDS}")
newswatch_checksettings("${EDUURL}" "${WAIT}" "${KEYWORDS}")
message("settings accepted")
