# Runs at install time on the installed program folder VORLIK_INSTALLED_FOLDER: permissions as
# packages have them whatever the builder's umask (folders and programs 0755, other files 0644),
# and, for `cmake --install --strip` and the package, every ELF file stripped with VORLIK_STRIP.
# Then the controllers' data folders, the same on every architecture, move to
# VORLIK_INSTALLED_DATA_FOLDER (share/vorlik); the program folder keeps a link to each, so the
# programs find them where they always do.
file(GLOB_RECURSE files LIST_DIRECTORIES true "${VORLIK_INSTALLED_FOLDER}/*")
foreach(path IN LISTS files)
  if(IS_SYMLINK "${path}")
    continue()
  endif()
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46" AND CMAKE_INSTALL_DO_STRIP AND VORLIK_STRIP)
    execute_process(COMMAND "${VORLIK_STRIP}" --strip-unneeded --remove-section=.comment
                            --remove-section=.note "${path}"
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "cannot strip ${path}")
    endif()
  endif()
  # Programs keep their execute bits; plug-ins and libraries are loaded, not run.
  execute_process(COMMAND test -x "${path}" RESULT_VARIABLE notExecutable)
  if(magic STREQUAL "7f454c46" AND notExecutable EQUAL 0 AND NOT path MATCHES "\\.so$")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

file(GLOB entries LIST_DIRECTORIES true RELATIVE "${VORLIK_INSTALLED_FOLDER}"
     "${VORLIK_INSTALLED_FOLDER}/*")
file(RELATIVE_PATH linkTarget "${VORLIK_INSTALLED_FOLDER}" "${VORLIK_INSTALLED_DATA_FOLDER}")
foreach(name IN LISTS entries)
  set(path "${VORLIK_INSTALLED_FOLDER}/${name}")
  if(IS_SYMLINK "${path}" OR NOT IS_DIRECTORY "${path}")
    continue()
  endif()
  # A data folder holds no program or library.
  file(GLOB_RECURSE libraries "${path}/*.so" "${path}/*.so.*")
  if(libraries)
    continue()
  endif()
  file(MAKE_DIRECTORY "${VORLIK_INSTALLED_DATA_FOLDER}")
  file(REMOVE_RECURSE "${VORLIK_INSTALLED_DATA_FOLDER}/${name}")
  file(RENAME "${path}" "${VORLIK_INSTALLED_DATA_FOLDER}/${name}")
  file(CREATE_LINK "${linkTarget}/${name}" "${path}" SYMBOLIC)
endforeach()
