# Fails when a library of the shared layer defines, weakly or not, a symbol
# that stands for something above it:
# - a symbol that a library outside the shared layer defines strongly. The
#   program links both, and the call the shared layer makes goes to theirs:
#   a weak stand-in (__attribute__((weak))) gives way to the strong
#   definition without a word from the linker, and a strong copy takes one or
#   the other depending on the order of the archives;
# - any name in a namespace of the parts (talvo::students::...), whether or
#   not a part defines it today: the shared layer names nothing of theirs.
# The symbols are the compiler's own account (nm on the archives and
# objects), so neither the spelling of the source nor the link line hides
# them. Names that both sides only instantiate from shared headers (a Qt
# inline function, weak on both sides) are no one's and pass.
#   cmake -DLIBRARY=<name> -DFILES=<its archive or objects> -DFOREIGN_FILES=<file;file...>
#         -DFOREIGN_NAMESPACES=<talvo::x;...> -DNM=<nm> -P check_shared_layer_symbols.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var LIBRARY FILES FOREIGN_FILES FOREIGN_NAMESPACES NM)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_shared_layer_symbols.cmake needs ${var}")
  endif()
endforeach()
foreach(file IN LISTS FILES FOREIGN_FILES)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: build every library first, the check reads them all")
  endif()
endforeach()

# The global symbols `files` define, by type (nm -P: "name type value size"),
# into `out_<type letter>` lists of the caller, mangled or (with -C) demangled.
function(_defined files options out)
  execute_process(COMMAND "${NM}" -P -g --defined-only ${options} ${files} OUTPUT_VARIABLE text
                  ERROR_VARIABLE error RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -P -g --defined-only ${options} failed: ${error}")
  endif()
  # Demangled names hold blanks and semicolons never, but brackets and
  # commas; one name a line, the type after the last blank but two.
  string(REPLACE ";" "," text "${text}")
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(strong)
  set(all)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(.+) ([A-Za-z]) [0-9a-fA-F]*( [0-9a-fA-F]*)?$")
      set(name "${CMAKE_MATCH_1}")
      list(APPEND all "${name}")
      # Strong definitions: not W/w/V/v (weak), u (one instance kept of many,
      # such as the static of an inline function), nor U (undefined).
      if(CMAKE_MATCH_2 MATCHES "^[BDGRSTi]$")
        list(APPEND strong "${name}")
      endif()
    endif()
  endforeach()
  set(${out}_all "${all}" PARENT_SCOPE)
  set(${out}_strong "${strong}" PARENT_SCOPE)
endfunction()

_defined("${FILES}" "" own)
_defined("${FILES}" "-C" own_demangled)
_defined("${FOREIGN_FILES}" "" foreign)
if(NOT own_all)
  message(FATAL_ERROR "${NM} finds no symbol ${LIBRARY} defines: the check would read nothing")
endif()
if(NOT foreign_strong)
  message(FATAL_ERROR "${NM} finds no symbol the libraries outside the shared layer define: "
                      "the check would compare with nothing")
endif()

set(offences)
# One variable per foreign name: looking each of ours up costs no search.
foreach(name IN LISTS foreign_strong)
  set("foreign:${name}" 1)
endforeach()
list(REMOVE_DUPLICATES own_all)
foreach(name IN LISTS own_all)
  if(DEFINED "foreign:${name}")
    list(APPEND offences "${name}")
  endif()
endforeach()
set(clashes "")
if(offences)
  find_program(CXXFILT c++filt)
  foreach(name IN LISTS offences)
    set(shown "${name}")
    if(CXXFILT)
      execute_process(COMMAND "${CXXFILT}" "${name}" OUTPUT_VARIABLE demangled OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(demangled AND NOT demangled STREQUAL name)
        set(shown "${name} (${demangled})")
      endif()
    endif()
    string(APPEND clashes "\n  ${shown}")
  endforeach()
endif()

# A part's namespace anywhere in a name: its own function, its class's
# vtable, a function of the shared layer that takes one of its types.
list(JOIN FOREIGN_NAMESPACES "|" alternatives)
set(named "")
list(REMOVE_DUPLICATES own_demangled_all)
foreach(name IN LISTS own_demangled_all)
  if(name MATCHES "(^|[^A-Za-z0-9_:])(${alternatives})::")
    string(APPEND named "\n  ${name}")
  endif()
endforeach()

set(report "")
if(clashes)
  string(APPEND report "${LIBRARY} defines symbols that a library outside the shared layer defines too; "
                       "the program would call theirs wherever the shared layer calls its own, weak or "
                       "not:${clashes}\n")
endif()
if(named)
  list(JOIN FOREIGN_NAMESPACES ", " namespaces)
  string(APPEND report "${LIBRARY} defines names in a namespace of the parts (${namespaces}):${named}\n")
endif()
if(report)
  message(FATAL_ERROR "${report}The shared layer stands under every part and defines nothing of theirs: "
                      "keep the code in the part, or let the shared layer call it through an interface "
                      "of its own that program/ fills in.")
endif()
list(LENGTH own_all count)
message(STATUS "${LIBRARY} defines none of the symbols of the libraries above it, and no name of theirs "
               "(${count} symbols)")
