# `cmake --install build [--prefix P] [--strip]` and the package (scripts/package):
#   P/lib/vorlik/                 the program folder build/bin/, whole: every plug-in, library and
#                                 data folder the build puts there is installed without a rule of
#                                 its own, plus the mark that says it is installed (user_folders.h)
#   P/share/vorlik/               the controllers' data folders, linked from P/lib/vorlik/
#   P/bin/vorlik, P/bin/vorlik-cli  links to the programs there, which find their program folder
#                                 from their own file, as in the build folder
#   P/share/doc/vorlik/           README and its pictures, copyright, changelog
#   P/share/man/man1/             the manual pages, made from the programs' --help
#   P/share/applications/, P/share/icons/   the desktop entry and its icon
#   P/share/bash-completion/      completion of vorlik-cli, made from its command tree
#   P/lib/udev/rules.d/, P/lib/modules-load.d/   access to the buses for the user at the seat
set(VORLIK_INSTALL_PROGRAM_FOLDER lib/vorlik)
set(VORLIK_PROGRAMS vorlik vorlik-cli)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/install)
# The programs run at build time to describe themselves; in a sanitizer build the leak check at
# their exit is no part of what they print.
set(describe ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)

# The folder is copied as the build left it; what a program run in the build folder wrote beside
# itself (its settings, the user's default command files, temporary files, the leftovers of an
# interrupted save) is no part of an installation.
install(DIRECTORY ${VORLIK_BIN_DIR}/ DESTINATION ${VORLIK_INSTALL_PROGRAM_FOLDER}
  USE_SOURCE_PERMISSIONS
  PATTERN VorlikSetting.ini EXCLUDE
  PATTERN Setting.ini EXCLUDE
  PATTERN DefaultGT EXCLUDE
  PATTERN Tmp EXCLUDE
  REGEX "/\\.[^/]+\\.tmp$" EXCLUDE
  REGEX "/\\.[^/]+\\.seed\\.[0-9]+$" EXCLUDE
  REGEX "\\.partial$" EXCLUDE)
install(FILES ${packaging}/Installed.txt DESTINATION ${VORLIK_INSTALL_PROGRAM_FOLDER})
install(CODE "
  set(VORLIK_INSTALLED_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VORLIK_INSTALL_PROGRAM_FOLDER}\")
  set(VORLIK_INSTALLED_DATA_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/vorlik\")
  set(VORLIK_STRIP \"${CMAKE_STRIP}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/FinishInstalledProgramFolder.cmake\")")
foreach(program IN LISTS VORLIK_PROGRAMS)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${VORLIK_INSTALL_PROGRAM_FOLDER}/${program}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\" SYMBOLIC)")
endforeach()

# Documentation. The changelog is the package's own (a Debian package must carry one); the
# program's history is in its version control.
set(VORLIK_PACKAGE_MAINTAINER "Vorlik developers <vorlik@example.org>"
    CACHE STRING "Maintainer named in the package and its changelog")
string(TIMESTAMP changelogDate "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${generated}/changelog
  "vorlik (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Vorlik ${PROJECT_VERSION}.\n\n"
  " -- ${VORLIK_PACKAGE_MAINTAINER}  ${changelogDate}\n")
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND gzip -9nf -k ${generated}/changelog
  DEPENDS ${generated}/changelog
  VERBATIM)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${packaging}/copyright ${generated}/changelog.gz
        DESTINATION share/doc/vorlik)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/doc/vorlik/docs)

# Manual pages from the programs' own --help, so they always say what the programs do.
find_program(HELP2MAN_PROGRAM help2man)
set(manPages "")
if(HELP2MAN_PROGRAM)
  set(summary_vorlik "read, write, dump and check the registers of a monitor's display controller")
  set(summary_vorlik-cli "the Vorlik register and script tools on the command line")
  # The command line's page also gives the help of each of its commands.
  set(commands ${generated}/vorlik-cli-commands.h2m)
  add_custom_command(OUTPUT ${commands}
    COMMAND ${describe} ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vorlik-cli> -DOUTPUT=${commands}
            -P ${PROJECT_SOURCE_DIR}/cmake/CommandHelpPages.cmake
    DEPENDS vorlik-cli ${PROJECT_SOURCE_DIR}/cmake/CommandHelpPages.cmake
    VERBATIM)
  set(includes_vorlik ${packaging}/man-files.h2m)
  set(includes_vorlik-cli ${commands} ${packaging}/man-files.h2m)
  foreach(program IN LISTS VORLIK_PROGRAMS)
    set(page ${generated}/${program}.1)
    set(includeOptions "")
    foreach(include IN LISTS includes_${program})
      list(APPEND includeOptions --include=${include})
    endforeach()
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${describe} ${HELP2MAN_PROGRAM} --no-info --version-string=${PROJECT_VERSION}
              --name=${summary_${program}} ${includeOptions} --output=${page}
              $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program} ${includes_${program}}
      VERBATIM)
    list(APPEND manPages ${page}.gz)
  endforeach()
  install(FILES ${manPages} DESTINATION share/man/man1)
else()
  message(STATUS "help2man not found: no manual pages (scripts/install-deps installs it)")
endif()

set(completion ${generated}/vorlik-cli)
add_custom_command(OUTPUT ${completion}
  COMMAND ${describe} $<TARGET_FILE:vorlik-cli> completion bash > ${completion}
  DEPENDS vorlik-cli
  VERBATIM)
install(FILES ${completion} DESTINATION share/bash-completion/completions)

install(FILES ${packaging}/vorlik.desktop DESTINATION share/applications)
install(FILES ${packaging}/vorlik.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${packaging}/lintian-overrides DESTINATION share/lintian/overrides RENAME vorlik)
install(FILES ${packaging}/70-vorlik.rules DESTINATION lib/udev/rules.d)
install(FILES ${packaging}/vorlik-modules.conf DESTINATION lib/modules-load.d
        RENAME vorlik.conf)

add_custom_target(vorlik_install_files ALL DEPENDS ${generated}/changelog.gz ${manPages}
                                                   ${completion})
# Everything `cmake --install` takes: the program folder and the files made for installing.
add_dependencies(vorlik_program_folder ${VORLIK_PROGRAMS} vorlik_controller_data)
add_dependencies(vorlik_installed vorlik_program_folder vorlik_install_files)

include(${PROJECT_SOURCE_DIR}/cmake/VorlikPackage.cmake)

add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/tests ${CMAKE_BINARY_DIR}/packaging/tests)
