# Debian packages made by CPack, one per install component:
#   qzt38         (window)       the window, its desktop entry, icons, metainfo and manual
#   lessambig     (filter)       the command-line filter alone, with its manual
#   libqzt38-dev  (development)  the core as a static library, its headers, CMake and
#                                pkg-config files
# Make them with: cpack -G DEB (in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qzt38)
set(CPACK_PACKAGE_VENDOR "QZT38 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL filter development)
if(QZT38_BUILD_WINDOW)
  list(PREPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "QZT38 developers <developers@qzt38.example.org>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies are read off the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Each description is its summary line, then the long description, whose
# lines CPack indents by one column: at most 79 characters each here.
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME qzt38)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION utils)
# The window's font is named; the filter comes along unless declined.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "lessambig")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "window that rewrites keys into text free of look-alike characters
QZT38 rewrites a string of letters and digits that somebody will later have
to read and type by hand, such as a registration key, into a less-ambiguous
text: every character that typefaces render alike (0 O o, 1 l L i I, 5 s S,
2 z Z) becomes a two-character escape pair of unmistakable characters.

This package holds the desktop program: one window that converts what you
type, converts the result back and shows whether the round trip gave back
exactly what you typed.")

set(CPACK_DEBIAN_FILTER_PACKAGE_NAME lessambig)
set(CPACK_DEBIAN_FILTER_PACKAGE_SECTION text)
set(CPACK_DEBIAN_FILTER_DESCRIPTION "filter converting keys to and from text free of look-alike characters
lessambig rewrites strings of letters and digits that somebody will later
have to read and type by hand, such as registration keys, into less-ambiguous
texts, in which every character that typefaces render alike (0 O o, 1 l L i I,
5 s S, 2 z Z) becomes a two-character escape pair, and converts such texts
back.

It converts its arguments, or each line of its standard input, and can check
the round trip. It is the command-line side of QZT38 and needs no graphical
toolkit.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqzt38-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "C++ library converting keys to and from look-alike-free text
The conversion core of QZT38 as a static C++ library: it rewrites strings of
letters and digits, such as registration keys, into less-ambiguous texts, in
which every character that typefaces render alike becomes a two-character
escape pair, and converts them back. Neither conversion throws; bad input is
reported in the returned text.

This package holds the library, its headers, a CMake package
(find_package(qzt38)) and a pkg-config file (qzt38).")

# Installing stripped (cpack, cmake --install --strip) strips the programs
# and the library as Debian's own packages are: without debugging
# information and without the compiler's notes.
function(qzt38_strip_notes component file)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND ${CMAKE_STRIP} --strip-debug --remove-section=.comment --remove-section=.note
        --enable-deterministic-archives \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()"
    COMPONENT ${component})
endfunction()
qzt38_strip_notes(filter ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:lessambig>)
qzt38_strip_notes(development ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:qzt38_core>)
if(QZT38_BUILD_WINDOW)
  qzt38_strip_notes(window ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:qzt38>)
endif()
include(CPack)
