# cmake -DPROGRAM=vorlik-cli -DOUTPUT=FILE -P CommandHelpPages.cmake: a help2man include file
# whose section COMMANDS holds the help of every command of PROGRAM, found by following the
# "Subcommands:" lists of `PROGRAM help [COMMAND ...]`, so the manual page names every command
# the program has with the words the program itself uses.

# The help text as roff: each line kept as a line (a long one wrapped to the page), escapes and
# leading dots taken literally.
function(as_roff text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REPLACE "\n" "\n.br\n" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(describe words)
  execute_process(COMMAND ${PROGRAM} help ${words}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} help ${words} failed")
  endif()
  if(words)
    string(REPLACE ";" " " title "${words}")
    # A group's list of commands is left out: each has its own entry below it.
    string(FIND "${text}" "\nSubcommands:\n" listAt)
    string(SUBSTRING "${text}" 0 ${listAt} own)
    as_roff("${own}" roff)
    file(APPEND "${OUTPUT}" ".SS \"${title}\"\n${roff}\n")
  endif()
  string(FIND "${text}" "\nSubcommands:\n" at)
  if(at EQUAL -1)
    return()
  endif()
  string(SUBSTRING "${text}" ${at} -1 block)
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" names "${block}")
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    if(NOT words AND name STREQUAL "help")
      continue()
    endif()
    if(words)
      describe("${words};${name}")
    else()
      describe("${name}")
    endif()
  endforeach()
endfunction()

file(WRITE "${OUTPUT}" "[COMMANDS]\nEach command also prints its help with --help.\n")
describe("")
