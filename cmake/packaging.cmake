# SPDX-License-Identifier: GPL-3.0-or-later
# Debian package settings for CPack: `cpack -G DEB` in a release build directory makes
# ostrel_<version>_<architecture>.deb from the install rules. Included last by the root
# CMakeLists.txt, after every target and install rule exists.

set(OSTREL_PACKAGE_MAINTAINER "Ostrel maintainers <ostrel@example.org>" CACHE STRING
    "Maintainer named in the Debian package, as: Name <email>")

set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VENDOR "The Ostrel maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Ostrel reads the console log of the game Kingpin (qconsole.log) and shows,\n"
    "for every player it finds, the frags, the suicides, the total and who\n"
    "fragged whom. It is a small desktop program with one window: pick a folder,\n"
    "click a log, read the table.\n"
    "\n"
    "Its companion command, ostrel-report, prints the same table as text, CSV or\n"
    "JSON for scripts and server admins.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${OSTREL_HOMEPAGE_URL}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME ostrel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OSTREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies come from the binaries themselves (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins at run time, where dpkg-shlibdeps cannot see them.
if(TARGET ostrel)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
endif()
# The window's fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
