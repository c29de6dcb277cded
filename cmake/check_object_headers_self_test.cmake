# Proves on a tiny fixture that check_object_headers.cmake fails where a
# library hides what it reads, and passes where it hides nothing:
# - an object compiled with -Wp,-MMD,<its .d> (its dependency file leaves out
#   the system headers, a widget header among them) must be named with the
#   header it really reads, whether the option is in compile_commands.json or
#   not;
# - an archive member that is none of the objects the check reads (an OBJECT
#   library's object nobody told the check about), even one named as an
#   object it reads, must be named.
#   cmake -DCXX=<compiler> -DAR=<ar> -DSYSTEM_DIRS=<dir;dir...> -DWORK=<folder>
#         -P check_object_headers_self_test.cmake
foreach(var CXX AR SYSTEM_DIRS WORK)
  if(NOT ${var})
    message(FATAL_ERROR "check_object_headers_self_test.cmake needs ${var}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/include/QtWidgets" "${WORK}/other")
file(WRITE "${WORK}/include/QtWidgets/widget_width.h" "inline int widgetWidth() { return 7; }\n")
file(WRITE "${WORK}/clean.cpp" "int clean() { return 1; }\n")
file(WRITE "${WORK}/reads.cpp" "#include <QtWidgets/widget_width.h>\nint reads() { return widgetWidth(); }\n")

# Compiles <source> to <object> as CMake's Makefiles do (-MD -MF <object>.d
# after the recorded options) and records the command the way
# compile_commands.json does, without the dependency options CMake adds, nor
# `unrecorded` (what a compiler launcher or the environment could add).
set(entries)
function(_compile source object unrecorded)
  set(recorded "${CXX}" -isystem "${WORK}/include" ${ARGN} -o "${object}" -c "${WORK}/${source}")
  execute_process(COMMAND ${recorded} ${unrecorded} -MD -MT "${object}" -MF "${object}.d"
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc ERROR_VARIABLE error)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "compiling ${source} failed: ${error}")
  endif()
  list(JOIN recorded " " command)
  # One key per line, as CMake writes the file (the fixture's paths need no escape).
  set(entries ${entries} "{\n  \"directory\": \"${WORK}\",\n  \"command\": \"${command}\"\n}" PARENT_SCOPE)
endfunction()
_compile(clean.cpp "${WORK}/clean.o" "")
_compile(reads.cpp "${WORK}/reads.o" "" "-Wp,-MMD,${WORK}/reads.o.d")
_compile(reads.cpp "${WORK}/unrecorded.o" "-Wp,-MMD,${WORK}/unrecorded.o.d")
# Named as the clean object: the archive then holds two members "clean.o".
_compile(reads.cpp "${WORK}/other/clean.o" "")
list(JOIN entries ",\n" text)
file(WRITE "${WORK}/compile_commands.json" "[\n${text}\n]\n")

# Runs the check on `objects` in `archive_members`; sets `out` to its output
# and `failed` to whether it failed.
function(_check objects members out failed)
  file(REMOVE "${WORK}/lib.a")
  execute_process(COMMAND "${AR}" qc "${WORK}/lib.a" ${members} RESULT_VARIABLE rc)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DGENERATOR=self-test -DLIBRARY=fixture -DPARTS=fixture
                          "-DOBJECTS_fixture=${objects}" "-DWORKDIR_fixture=${WORK}"
                          "-DARCHIVE=${WORK}/lib.a" "-DAR=${AR}"
                          "-DCOMPILE_COMMANDS=${WORK}/compile_commands.json" "-DSYSTEM_DIRS=${SYSTEM_DIRS}"
                          -DFORBIDDEN_COMPONENTS=QtWidgets "-DWHAT=a widget header" -DHINT=none
                          -P "${CMAKE_CURRENT_LIST_DIR}/check_object_headers.cmake"
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
  set(${out} "${output}${error}" PARENT_SCOPE)
  if(rc EQUAL 0)
    set(${failed} FALSE PARENT_SCOPE)
  else()
    set(${failed} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(problems)
_check("${WORK}/clean.o" "${WORK}/clean.o" output failed)
if(failed)
  list(APPEND problems "a library that reads no widget header failed:\n${output}")
endif()
_check("${WORK}/clean.o;${WORK}/reads.o" "${WORK}/clean.o;${WORK}/reads.o" output failed)
if(NOT failed OR NOT output MATCHES "reads\\.o[ \n]+reads [^\n]*QtWidgets/widget_width\\.h"
   OR NOT output MATCHES "-Wp,-MMD,")
  list(APPEND problems "an object compiled with -Wp,-MMD was not named with the header it reads:\n${output}")
endif()
_check("${WORK}/unrecorded.o" "${WORK}/unrecorded.o" output failed)
if(NOT failed OR NOT output MATCHES "unrecorded\\.o[ \n]+reads [^\n]*QtWidgets/widget_width\\.h"
   OR NOT output MATCHES "lists[ \n]+no[ \n]+file[ \n]+of[ \n]+the[ \n]+compiler's[ \n]+own[ \n]+folders")
  list(APPEND problems "a dependency file without system headers, its option unrecorded, was trusted:\n${output}")
endif()
_check("${WORK}/clean.o" "${WORK}/clean.o;${WORK}/other/clean.o" output failed)
# (CMake wraps the message's words across lines.)
if(NOT failed OR NOT output MATCHES "none[ \n]+of[ \n]+those" OR NOT output MATCHES "\n *clean\\.o\n")
  list(APPEND problems "an archive member the check does not read was not named:\n${output}")
endif()
if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "check_object_headers.cmake misses what it must catch:\n${problems}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "check_object_headers.cmake catches a rewritten dependency file and an unread member")
