# Debian packages made by CPack: qzt38 (the program, the filter, the desktop
# entry and the icon) and libqzt38-dev (the core library, its headers and
# its CMake package). Make them with: cpack -G DEB (in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qzt38)
set(CPACK_PACKAGE_VENDOR "QZT38")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rewrites strings into text free of visually ambiguous characters")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "QZT38 developers <developers@qzt38.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Library dependencies are read off the binaries; the window's font is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME qzt38)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqzt38-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
  "QZT38 rewrites a string of letters and digits that a person will read and type by hand into a\n less-ambiguous text, and back; the window checks the round trip. With the lessambig filter.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "The QZT38 conversion core as a static C++ library, with its headers and CMake package.")
include(CPack)
