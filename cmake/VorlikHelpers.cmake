include(GoogleTest)

# vorlik_add_test(NAME SOURCES ... LIBS ...): one GoogleTest executable beside the other tests.
function(vorlik_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORLIK_TEST_DIR})
  target_compile_definitions(${name} PRIVATE VORLIK_BIN_DIR="${VORLIK_BIN_DIR}/"
                                             VORLIK_TEST_DIR="${VORLIK_TEST_DIR}/")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vorlik_add_module_library(TARGET FOLDER): a library loaded by path at run time, without the
# "lib" prefix, placed in its folder of the program folder ("" for the top).
function(vorlik_add_module_library target folder)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VORLIK_BIN_DIR}/${folder}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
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
