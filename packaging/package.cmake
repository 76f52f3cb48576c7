# The Debian package, made by `cpack -G DEB` in a build folder (tools/package makes it and
# checks it on this machine). Included from the top-level CMakeLists.txt, whose scope CPack
# reads its settings from.
set(CPACK_PACKAGE_NAME ${QUARNEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Quarnel")
# The Debian Maintainer field, which CPack takes from the contact.
set(CPACK_PACKAGE_CONTACT "${QUARNEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop program that pulls e-mail addresses out of files")
# Wrapped to fit Debian's 80 columns once CPack indents each line by one blank.
set(CPACK_PACKAGE_DESCRIPTION
    "Name one or more files (saved web pages, e-mail messages, plain text)
and press one button: the program reads them line by line and shows the
addresses it finds, joined by commas, ready to copy to the clipboard.")
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
  # quarnel-email-extractor_<version>_<arch>.deb
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # dpkg-shlibdeps (package dpkg-dev) reads the program's libraries and names the packages
  # that hold them, with the versions this build needs. The X11 platform plugin the program
  # loads at run time comes with libqt6gui6, which the Qt libraries pull in anyway.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
