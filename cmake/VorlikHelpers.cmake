include(GoogleTest)

# Every test program, and those that start threads, so that a sanitizer build can build the tests
# and nothing else.
add_custom_target(vorlik_tests)
add_custom_target(vorlik_thread_tests)
# What the program folder holds (every plug-in and library made by the helpers below, the
# programs, the controller data), and all that `cmake --install` takes (cmake/VorlikInstall.cmake):
# scripts/package builds these and nothing else.
add_custom_target(vorlik_program_folder)
add_custom_target(vorlik_installed)

# vorlik_add_test(NAME SOURCES ... LIBS ... [THREADS]): one GoogleTest executable beside the other
# tests. THREADS marks a program whose tests start threads: its tests get the label "threads",
# which the ThreadSanitizer run of scripts/test-sanitizers selects.
function(vorlik_add_test name)
  cmake_parse_arguments(ARG "THREADS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  add_dependencies(vorlik_tests ${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORLIK_TEST_DIR})
  target_compile_definitions(${name} PRIVATE VORLIK_BIN_DIR="${VORLIK_BIN_DIR}/"
                                             VORLIK_TEST_DIR="${VORLIK_TEST_DIR}/")
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_THREADS)
    list(APPEND properties LABELS threads)
    add_dependencies(vorlik_thread_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# vorlik_add_module_library(TARGET FOLDER): a library loaded by path at run time, without the
# "lib" prefix, placed in its folder of the program folder ("" for the top).
function(vorlik_add_module_library target folder)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VORLIK_BIN_DIR}/${folder}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # A library that calls the C library only through others would not name it, and a Debian
  # package may not hold such a library.
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed,-lc,--pop-state")
  add_dependencies(vorlik_program_folder ${target})
endfunction()

# vorlik_add_plugin(TARGET SOURCES ...): a tool page the host finds in PlugIn/.
function(vorlik_add_plugin target)
  add_library(${target} MODULE ${ARGN})
  vorlik_add_module_library(${target} PlugIn)
endfunction()

# vorlik_add_outside_library(TARGET FOLDER SOURCES ...): a library the system calls but does not
# contain (Comm, AESEncrypt, ...), in the folder the caller loads it from.
function(vorlik_add_outside_library target folder)
  add_library(${target} MODULE ${ARGN})
  vorlik_add_module_library(${target} "${folder}")
endfunction()
