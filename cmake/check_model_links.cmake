# Fails when PROGRAM (a program linked against one model library alone, every
# library on its link line recorded) needs a widget module at run time, or
# leaves a symbol undefined: a library's link options can make the linker let
# widget code through unresolved (--unresolved-symbols=ignore-all, -z undefs),
# and ldd -r asks the dynamic loader to resolve every symbol as a run would.
#   cmake -DPROGRAM=<file> -DLIBRARY=<model library> -P check_model_links.cmake
if(NOT PROGRAM OR NOT LIBRARY)
  message(FATAL_ERROR "check_model_links.cmake needs PROGRAM and LIBRARY")
endif()
execute_process(COMMAND ldd -r "${PROGRAM}" OUTPUT_VARIABLE libs ERROR_VARIABLE error RESULT_VARIABLE rc)
string(REGEX MATCHALL "undefined symbol: [^\n]*" undefined "${libs}\n${error}")
if(undefined)
  list(LENGTH undefined count)
  list(SUBLIST undefined 0 20 shown)
  list(JOIN shown "\n  " shown)
  message(FATAL_ERROR "${PROGRAM} (model library ${LIBRARY} linked whole) leaves ${count} symbols "
                      "undefined; the library uses code it does not link (widgets?) and a link "
                      "option let it through:\n  ${shown}")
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
