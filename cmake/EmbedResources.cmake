# vorlik_embed_resources(TARGET <target> NAME <function> ENTRIES <type> <number> <file> ...)
#
# Builds the files into <target> as a table of vorlik::platform::EmbeddedResource returned by
#   std::span<const vorlik::platform::EmbeddedResource> <function>();
# (<function> may be qualified, e.g. vorlik::regdesk::BuiltInData). The table is written at build
# time, so the files may themselves be outputs of the build; it is rewritten when one changes.
#
# The same file run with `cmake -P` is the build step that writes the table.

if(CMAKE_SCRIPT_MODE_FILE)
  # Arguments: OUTPUT, NAME, ENTRIES (type;number;file;...).
  set(declarations "")
  set(rows "")
  set(index 0)
  list(LENGTH ENTRIES count)
  while(index LESS count)
    math(EXPR numberAt "${index} + 1")
    math(EXPR fileAt "${index} + 2")
    list(GET ENTRIES ${index} type)
    list(GET ENTRIES ${numberAt} number)
    list(GET ENTRIES ${fileAt} file)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    if(size EQUAL 0)
      set(bytes "0")  # an array may not be empty; the size below stays 0
    else()
      string(REGEX REPLACE "(................................)" "\\1\n  " hex "${hex}")
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    endif()
    math(EXPR row "${index} / 3")
    string(APPEND declarations "const unsigned char kData${row}[] = {\n  ${bytes}\n};\n")
    string(APPEND rows "    {\"${type}\", ${number}, kData${row}, ${size}},\n")
    math(EXPR index "${index} + 3")
  endwhile()

  set(function "${NAME}")
  set(open "")
  set(close "")
  if(NAME MATCHES "^(.+)::([^:]+)$")
    set(function "${CMAKE_MATCH_2}")
    set(open "namespace ${CMAKE_MATCH_1} {\n")
    set(close "}\n")
  endif()
  set(table "vorlik::platform::EmbeddedResource")
  file(WRITE "${OUTPUT}"
    "// Written by cmake/EmbedResources.cmake at build time.\n"
    "#include <span>\n\n#include \"platform/core/embedded_resource.h\"\n\n"
    "namespace {\n\n${declarations}\n"
    "const ${table} kTable[] = {\n${rows}};\n\n}  // namespace\n\n"
    "${open}std::span<const ${table}> ${function}() { return kTable; }\n${close}")
  return()
endif()

set(VORLIK_EMBED_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(vorlik_embed_resources)
  cmake_parse_arguments(ARG "" "TARGET;NAME" "ENTRIES" ${ARGN})
  list(LENGTH ARG_ENTRIES count)
  math(EXPR remainder "${count} % 3")
  if(NOT ARG_TARGET OR NOT ARG_NAME OR count EQUAL 0 OR NOT remainder EQUAL 0)
    message(FATAL_ERROR "vorlik_embed_resources: TARGET, NAME and ENTRIES <type> <number> <file>...")
  endif()
  set(entries "")
  set(files "")
  set(index 0)
  while(index LESS count)
    math(EXPR numberAt "${index} + 1")
    math(EXPR fileAt "${index} + 2")
    list(GET ARG_ENTRIES ${index} type)
    list(GET ARG_ENTRIES ${numberAt} number)
    list(GET ARG_ENTRIES ${fileAt} file)
    if(NOT type MATCHES "^[A-Za-z0-9_]+$" OR NOT number MATCHES "^-?[0-9]+$")
      message(FATAL_ERROR "vorlik_embed_resources: bad entry '${type}' '${number}'")
    endif()
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND entries "${type}" "${number}" "${file}")
    list(APPEND files "${file}")
    math(EXPR index "${index} + 3")
  endwhile()

  string(MAKE_C_IDENTIFIER "${ARG_NAME}" stem)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_${stem}_resources.cpp")
  string(REPLACE ";" "$<SEMICOLON>" entriesArgument "${entries}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${output}" "-DNAME=${ARG_NAME}"
            "-DENTRIES=${entriesArgument}" -P "${VORLIK_EMBED_RESOURCES_SCRIPT}"
    DEPENDS ${files} "${VORLIK_EMBED_RESOURCES_SCRIPT}"
    COMMENT "Embedding resources into ${ARG_TARGET}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${output}")
  target_link_libraries(${ARG_TARGET} PRIVATE vorlik_platform_core)
endfunction()
