# Fails when PROGRAM (a program linked against one library alone, every
# library on its link line recorded) needs a widget module at run time, or
# leaves a symbol undefined: a library's link options can make the linker let
# widget code through unresolved (--unresolved-symbols=ignore-all, -z undefs),
# and ldd -r asks the dynamic loader to resolve every symbol as a run would.
#   cmake -DPROGRAM=<file> -DLIBRARY=<library> -DARCHIVE=<its .a, or its objects> -DNM=<nm>
#         [-DWIDGETS_ALLOWED=ON] -P check_model_links.cmake
# A position-independent program linked with unresolved symbols ignored does
# not even keep them for the loader (the calls go to address 0), so the
# library's own list of undefined symbols is compared with what the program
# defines or imports: every one must be one or the other, or be defined by
# the library itself or by one of the shared libraries the program loads. A
# weak reference (__attribute__((weak)), nm's w or v) links with no option at
# all and resolves to address 0 when nothing defines it: the same holds for
# it.
# The last two ways matter under link-time optimisation, where the archive
# holds the compiler's intermediate code: its list names what the code may
# call before optimisation (copysign, which becomes an instruction; a Qt
# function inlined), and the probe, linked with -rdynamic so that nothing of
# the library is dropped as unused, keeps only what the code still calls.
# WIDGETS_ALLOWED leaves out the last check, for a window library of app/,
# which may link widgets but must still link whatever it uses.
# Out of reach: a symbol looked up by name at run time (dlsym) is no symbol
# of the library at all.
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

# Stops with `before`, the number of `items`, `after` and the first 20 of
# them, each followed by its C++ name where c++filt can tell it.
function(_fail_listing items before after)
  list(LENGTH items count)
  list(SUBLIST items 0 20 shown)
  find_program(CXXFILT c++filt)
  if(CXXFILT)
    set(named)
    foreach(item IN LISTS shown)
      execute_process(COMMAND "${CXXFILT}" "${item}" OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(name AND NOT name STREQUAL item)
        list(APPEND named "${item} (${name})")
      else()
        list(APPEND named "${item}")
      endif()
    endforeach()
    set(shown "${named}")
  endif()
  list(JOIN shown "\n  " shown)
  message(FATAL_ERROR "${before}${count}${after}:\n  ${shown}")
endfunction()

string(CONCAT why "the library uses code it does not link (widgets?), and a link option or "
                 "a weak reference let it through: the call would go to address 0")
# Strong (U) and weak (w, v) references; what the program defines leaves out
# its own weak references, and what it imports its weak ones, which may be
# bound to nothing.
_symbols("${ARCHIVE}" "-g;--undefined-only" "U" needed)
_symbols("${ARCHIVE}" "-g;--undefined-only" "[wv]" needed_weak)
_symbols("${ARCHIVE}" "-g;--defined-only" "[A-Za-z]" own)
_symbols("${PROGRAM}" "" "[A-TV-Za-ux-z]" defined)
_symbols("${PROGRAM}" "-D" "[A-Za-ux-z]" imported)
if(NOT imported)
  message(FATAL_ERROR "${PROGRAM} imports no symbol; the check cannot see what ${LIBRARY} uses")
endif()
set(known ${defined} ${imported} ${own})
# A name both strong and weak in the library counts as strong.
set(unresolved ${needed})
set(weak_left ${needed_weak})
foreach(names IN ITEMS unresolved weak_left)
  if(${names})
    list(REMOVE_DUPLICATES ${names})
    list(REMOVE_ITEM ${names} ${known})
  endif()
endforeach()
if(weak_left AND needed)
  list(REMOVE_ITEM weak_left ${needed})
endif()
execute_process(COMMAND ldd -r "${PROGRAM}" OUTPUT_VARIABLE libs ERROR_VARIABLE ldd_error RESULT_VARIABLE ldd_rc)
# A reference left is still bound if a library the program loads defines it.
list(APPEND unresolved ${weak_left})
if(unresolved)
  string(REGEX MATCHALL "=> /[^ \t\n]+" loaded "${libs}")
  set(files)
  foreach(library IN LISTS loaded)
    string(SUBSTRING "${library}" 3 -1 library)
    list(APPEND files "${library}")
  endforeach()
  # One nm for all (each run costs its start-up), searched as text: a loop
  # over every symbol of QtCore would take seconds.
  execute_process(COMMAND "${NM}" -P -D --defined-only ${files} OUTPUT_VARIABLE exported
                  ERROR_VARIABLE error RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -P -D --defined-only ${files} failed: ${error}")
  endif()
  set(exported "\n${exported}")
  foreach(name IN LISTS unresolved)
    string(FIND "${exported}" "\n${name} " plain)
    string(FIND "${exported}" "\n${name}@" versioned)
    if(plain GREATER_EQUAL 0 OR versioned GREATER_EQUAL 0)
      list(REMOVE_ITEM unresolved "${name}")
    endif()
  endforeach()
endif()
if(unresolved)
  string(CONCAT after " symbols that neither it nor ${PROGRAM}, linked with it whole, defines or "
                      "imports, nor any library the program loads defines: ${why}")
  _fail_listing("${unresolved}" "${LIBRARY} uses " "${after}")
endif()
string(REGEX MATCHALL "undefined symbol: [^\n]*" undefined "${libs}\n${ldd_error}")
if(undefined)
  _fail_listing("${undefined}" "${PROGRAM} (${LIBRARY} linked whole) leaves "
                " symbols undefined; ${why}")
endif()
if(NOT ldd_rc EQUAL 0)
  message(FATAL_ERROR "ldd -r ${PROGRAM} failed: ${ldd_error}")
endif()
# QtCore is always there: its absence means the probe recorded nothing.
if(NOT libs MATCHES "libQt6Core")
  message(FATAL_ERROR "${PROGRAM} does not list QtCore; the check cannot see what ${LIBRARY} links:\n${libs}")
endif()
if(WIDGETS_ALLOWED)
  message(STATUS "${LIBRARY} uses only what it links")
  return()
endif()
string(REGEX MATCHALL "libQt6(Widgets|OpenGLWidgets|PrintSupport|Svg|SvgWidgets)[^ \t\n]*" bad "${libs}")
if(bad)
  list(REMOVE_DUPLICATES bad)
  list(JOIN bad ", " bad)
  message(FATAL_ERROR "Model library ${LIBRARY} brings in ${bad}; "
                      "move the code that needs it to the folder's window library.")
endif()
message(STATUS "${LIBRARY} links no widget module")
