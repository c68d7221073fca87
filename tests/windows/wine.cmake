# The Windows build's tests run under Wine, in a prefix of the test run's
# own: tests/windows/wine.sh makes it in the build folder on first use, and
# each run of ctest starts without one (fresh_prefix.cmake, run by CTest
# before any test program is listed). Included from tests/CMakeLists.txt,
# before any test program is defined, so that every one runs through it.
set(QZT38_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(QZT38_WINE bash ${CMAKE_CURRENT_LIST_DIR}/wine.sh ${QZT38_WINE_PREFIX})
set(CMAKE_CROSSCOMPILING_EMULATOR ${QZT38_WINE})
configure_file(${CMAKE_CURRENT_LIST_DIR}/fresh_prefix.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/fresh_prefix.cmake @ONLY)
# Before the listing of test programs that the folders below add.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/fresh_prefix.cmake)

# GoogleTest from Debian's sources, built with the same compiler, as no
# build of it for Windows is packaged; it names its targets GTest::gtest and
# GTest::gtest_main, as the package that finds an installed one does.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
