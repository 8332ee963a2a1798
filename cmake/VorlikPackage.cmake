# The Debian package vorlik_<version>_<arch>.deb, made by `cpack` after the install rules of
# VorlikInstall.cmake (scripts/package builds it and checks it with lintian).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VORLIK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "display controller register tool for monitor makers")
# The summary above is the first line; CPack indents these lines and turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vorlik reads and writes the registers of a monitor's display controller
(scaler) page by page with every bit field named, dumps all registers and
compares a dump with a backup, checks that registers behave as described,
and writes and runs register command scripts. It reaches the monitor
through I2C buses, the DisplayPort AUX channel and FTDI USB adapters, and
comes with a built-in simulated monitor, so it runs without hardware.

The package holds the program (vorlik), the command line (vorlik-cli),
device rules that let the user at the seat open the buses, and a desktop
entry.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
