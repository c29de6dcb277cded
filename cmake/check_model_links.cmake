# Fails when PROGRAM (a program linked against one model library alone, every
# library on its link line recorded) needs a widget module at run time, or
# leaves a symbol undefined: a library's link options can make the linker let
# widget code through unresolved (--unresolved-symbols=ignore-all, -z undefs),
# and ldd -r asks the dynamic loader to resolve every symbol as a run would.
#   cmake -DPROGRAM=<file> -DLIBRARY=<model library> -DARCHIVE=<its .a> -DNM=<nm>
#         -P check_model_links.cmake
# A position-independent program linked with unresolved symbols ignored does
# not even keep them for the loader (the calls go to address 0), so the
# library's own list of undefined symbols is compared with what the program
# defines or imports: every one must be one or the other.
if(NOT PROGRAM OR NOT LIBRARY OR NOT ARCHIVE OR NOT NM)
  message(FATAL_ERROR "check_model_links.cmake needs PROGRAM, LIBRARY, ARCHIVE and NM")
endif()

# The names `nm -P <options> <file>` lists, with their versions (@GLIBC_2.2.5)
# dropped; `types` is a regex of the symbol types kept.
function(_symbols file options types out)
  execute_process(COMMAND "${NM}" -P ${options} "${file}" OUTPUT_VARIABLE text ERROR_VARIABLE error
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -P ${options} ${file} failed: ${error}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ @]+)(@+[^ ]*)? (${types})( |$)")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Stops with `before`, the number of `items`, `after` and the first 20 of them.
function(_fail_listing items before after)
  list(LENGTH items count)
  list(SUBLIST items 0 20 shown)
  list(JOIN shown "\n  " shown)
  message(FATAL_ERROR "${before}${count}${after}:\n  ${shown}")
endfunction()

set(why "the library uses code it does not link (widgets?) and a link option let it through")
_symbols("${ARCHIVE}" "-g;--undefined-only" "U" needed)
_symbols("${PROGRAM}" "" "[^U]" defined)
_symbols("${PROGRAM}" "-D" "[A-Za-z]" imported)
if(NOT imported)
  message(FATAL_ERROR "${PROGRAM} imports no symbol; the check cannot see what ${LIBRARY} uses")
endif()
set(known ${defined} ${imported})
list(REMOVE_DUPLICATES needed)
set(unresolved ${needed})
list(REMOVE_ITEM unresolved ${known})
if(unresolved)
  _fail_listing("${unresolved}" "${LIBRARY} uses "
                " symbols that ${PROGRAM}, linked with it whole, neither defines nor imports: ${why}")
endif()
execute_process(COMMAND ldd -r "${PROGRAM}" OUTPUT_VARIABLE libs ERROR_VARIABLE error RESULT_VARIABLE rc)
string(REGEX MATCHALL "undefined symbol: [^\n]*" undefined "${libs}\n${error}")
if(undefined)
  _fail_listing("${undefined}" "${PROGRAM} (model library ${LIBRARY} linked whole) leaves "
                " symbols undefined; ${why}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd -r ${PROGRAM} failed: ${error}")
endif()
# QtCore is always there: its absence means the probe recorded nothing.
if(NOT libs MATCHES "libQt6Core")
  message(FATAL_ERROR "${PROGRAM} does not list QtCore; the check cannot see what ${LIBRARY} links:\n${libs}")
endif()
string(REGEX MATCHALL "libQt6(Widgets|OpenGLWidgets|PrintSupport|Svg|SvgWidgets)[^ \t\n]*" bad "${libs}")
if(bad)
  list(REMOVE_DUPLICATES bad)
  list(JOIN bad ", " bad)
  message(FATAL_ERROR "Model library ${LIBRARY} brings in ${bad}; "
                      "move the code that needs it to the folder's window library.")
endif()
message(STATUS "${LIBRARY} links no widget module")
