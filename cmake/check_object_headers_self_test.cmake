# Proves on a tiny fixture that check_object_headers.cmake fails where a
# library hides what it reads, and passes where it hides nothing, with the
# dependency files kept as Unix Makefiles keeps them (next to the objects) and,
# when NINJA is given, as Ninja keeps them (in its log):
# - an object compiled with -Wp,-MMD,<its .d> (its dependency file leaves out
#   the system headers, a widget header among them) must be named with the
#   header it really reads, whether the option is in compile_commands.json or
#   not;
# - an archive member that is none of the objects the check reads (an OBJECT
#   library's object nobody told the check about), even one named as an
#   object it reads, must be named;
# - an object the generator has no record of, or (Ninja) one changed since
#   its record, must be named;
# - with rooms (app/storage before app/windows), an object of storage that
#   reads a header of windows, a header of storage that only windows reads
#   and that reads a header of windows, and an object compiled from a folder
#   that is no room must be named; windows reading storage passes.
#   cmake -DCXX=<compiler> -DAR=<ar> -DSYSTEM_DIRS=<dir;dir...> -DWORK=<folder>
#         [-DNINJA=<ninja>] -P check_object_headers_self_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var CXX AR SYSTEM_DIRS WORK)
  if(NOT ${var})
    message(FATAL_ERROR "check_object_headers_self_test.cmake needs ${var}")
  endif()
endforeach()

# Writes the fixture's sources in `work`.
function(_sources work)
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/include/QtWidgets" "${work}/other")
  file(WRITE "${work}/include/QtWidgets/widget_width.h" "inline int widgetWidth() { return 7; }\n")
  file(WRITE "${work}/clean.cpp" "int clean() { return 1; }\n")
  file(WRITE "${work}/reads.cpp" "#include <QtWidgets/widget_width.h>\nint reads() { return widgetWidth(); }\n")
  file(WRITE "${work}/app/storage/s.h" "int storageValue();\n")
  file(WRITE "${work}/app/storage/s.cpp" "#include \"s.h\"\nint storageValue() { return 1; }\n")
  file(WRITE "${work}/app/windows/w.h" "int windowValue();\n")
  file(WRITE "${work}/app/windows/w.cpp" "#include \"w.h\"\n#include \"../storage/s.h\"\n"
                                          "int windowValue() { return storageValue(); }\n")
  file(WRITE "${work}/app/storage/up.cpp" "#include \"../windows/w.h\"\nint up() { return windowValue(); }\n")
  file(WRITE "${work}/app/storage/h.h" "#include \"../windows/w.h\"\ninline int h() { return windowValue(); }\n")
  file(WRITE "${work}/app/windows/v.cpp" "#include \"../storage/h.h\"\nint v() { return h(); }\n")
  file(WRITE "${work}/app/misc/m.cpp" "int m() { return 3; }\n")
endfunction()

# The fixture's objects: <name> <source> <recorded options> <unrecorded
# options>, the unrecorded ones being what a compiler launcher or the
# environment could add without compile_commands.json showing it.
set(objects
  "clean.o|clean.cpp||"
  "reads.o|reads.cpp|-Wp,-MMD,{work}/reads.o.d|"
  "unrecorded.o|reads.cpp||-Wp,-MMD,{work}/unrecorded.o.d"
  # Named as the clean object: the archive then holds two members "clean.o".
  "other/clean.o|reads.cpp||"
  "app/storage/s.o|app/storage/s.cpp||"
  "app/windows/w.o|app/windows/w.cpp||"
  "app/storage/up.o|app/storage/up.cpp||"
  "app/windows/v.o|app/windows/v.cpp||"
  "app/misc/m.o|app/misc/m.cpp||")

# Compiles every object in `work` as `generator` does: -MD -MF <object>.d
# after the recorded options, directly (Unix Makefiles) or through a
# build.ninja whose rule hands the dependency file to ninja (deps = gcc), which
# keeps it in its log and deletes it. Records the commands the way
# compile_commands.json does, without the dependency options CMake adds nor
# the unrecorded ones.
function(_compile work generator)
  set(entries)
  set(ninja_builds)
  foreach(entry IN LISTS objects)
    string(REPLACE "{work}" "${work}" entry "${entry}")
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 object)
    list(GET fields 1 source)
    list(GET fields 2 recorded_options)
    list(GET fields 3 unrecorded)
    separate_arguments(recorded_options UNIX_COMMAND "${recorded_options}")
    set(recorded "${CXX}" -isystem "${work}/include" ${recorded_options} -o "${object}" -c "${work}/${source}")
    list(JOIN recorded " " command)
    # One key per line, as CMake writes the file (the fixture's paths need no escape).
    list(APPEND entries "{\n  \"directory\": \"${work}\",\n  \"command\": \"${command}\"\n}")
    if(generator STREQUAL "Ninja")
      string(APPEND ninja_builds "build ${object}: cxx ${work}/${source}\n  options = ${recorded_options} ${unrecorded}\n")
      continue()
    endif()
    execute_process(COMMAND ${recorded} ${unrecorded} -MD -MT "${object}" -MF "${object}.d"
                    WORKING_DIRECTORY "${work}" RESULT_VARIABLE rc ERROR_VARIABLE error)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "compiling ${source} failed: ${error}")
    endif()
  endforeach()
  list(JOIN entries ",\n" text)
  file(WRITE "${work}/compile_commands.json" "[\n${text}\n]\n")
  if(generator STREQUAL "Ninja")
    file(WRITE "${work}/build.ninja"
         "rule cxx\n"
         "  command = ${CXX} -isystem ${work}/include $options -o $out -c $in -MD -MT $out -MF $out.d\n"
         "  depfile = $out.d\n"
         "  deps = gcc\n"
         "${ninja_builds}")
    execute_process(COMMAND "${NINJA}" -C "${work}" RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE error)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "ninja failed on the fixture: ${output}${error}")
    endif()
    if(EXISTS "${work}/clean.o.d")
      message(FATAL_ERROR "ninja left ${work}/clean.o.d: the fixture does not keep dependency files as Ninja does")
    endif()
  endif()
endfunction()

# Runs the check on `objects` whose archive holds `members`, refusing widget
# headers or, given ROOMS after `failed`, holding app/storage and app/windows
# to their order; sets `out` to its output and `failed` to whether it failed.
function(_check work generator objects members out failed)
  set(components "-DFORBIDDEN_COMPONENTS=QtWidgets")
  set(rooms_dir "-DROOMS_DIR=")
  set(rooms "-DROOMS=")
  if("ROOMS" IN_LIST ARGN)
    set(components "-DFORBIDDEN_COMPONENTS=")
    set(rooms_dir "-DROOMS_DIR=${work}/app")
    set(rooms "-DROOMS=storage;windows")
  endif()
  file(REMOVE "${work}/lib.a")
  execute_process(COMMAND "${AR}" qc "${work}/lib.a" ${members} RESULT_VARIABLE rc)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DGENERATOR=${generator}" "-DMAKE_PROGRAM=${NINJA}"
                          "-DBUILD_DIR=${work}" -DLIBRARY=fixture -DPARTS=fixture
                          "-DOBJECTS_fixture=${objects}" "-DARCHIVE=${work}/lib.a" "-DAR=${AR}"
                          "-DCOMPILE_COMMANDS=${work}/compile_commands.json" "-DSYSTEM_DIRS=${SYSTEM_DIRS}"
                          "${components}" "${rooms_dir}" "${rooms}" "-DWHAT=a widget header" -DHINT=none
                          -P "${CMAKE_CURRENT_LIST_DIR}/check_object_headers.cmake"
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
  set(${out} "${output}${error}" PARENT_SCOPE)
  if(rc EQUAL 0)
    set(${failed} FALSE PARENT_SCOPE)
  else()
    set(${failed} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(generators "Unix Makefiles")
if(NINJA)
  list(APPEND generators Ninja)
endif()
set(problems)
foreach(generator IN LISTS generators)
  string(MAKE_C_IDENTIFIER "${generator}" name)
  set(work "${WORK}/${name}")
  _sources("${work}")
  _compile("${work}" "${generator}")
  set(in "(${generator})")
  _check("${work}" "${generator}" "${work}/clean.o" "${work}/clean.o" output failed)
  if(failed)
    list(APPEND problems "${in} a library that reads no widget header failed:\n${output}")
  endif()
  _check("${work}" "${generator}" "${work}/clean.o;${work}/reads.o" "${work}/clean.o;${work}/reads.o" output failed)
  if(NOT failed OR NOT output MATCHES "reads\\.o[ \n]+reads [^\n]*QtWidgets/widget_width\\.h"
     OR NOT output MATCHES "-Wp,-MMD,")
    list(APPEND problems "${in} an object compiled with -Wp,-MMD was not named with the header it reads:\n${output}")
  endif()
  _check("${work}" "${generator}" "${work}/unrecorded.o" "${work}/unrecorded.o" output failed)
  if(NOT failed OR NOT output MATCHES "unrecorded\\.o[ \n]+reads [^\n]*QtWidgets/widget_width\\.h"
     OR NOT output MATCHES "lists[ \n]+no[ \n]+file[ \n]+of[ \n]+the[ \n]+compiler's[ \n]+own[ \n]+folders")
    list(APPEND problems "${in} a dependency record without system headers, its option unrecorded, was trusted:\n${output}")
  endif()
  _check("${work}" "${generator}" "${work}/clean.o" "${work}/clean.o;${work}/other/clean.o" output failed)
  # (CMake wraps the message's words across lines.)
  if(NOT failed OR NOT output MATCHES "none[ \n]+of[ \n]+those" OR NOT output MATCHES "\n *clean\\.o\n")
    list(APPEND problems "${in} an archive member the check does not read was not named:\n${output}")
  endif()
  # An object compiled behind the generator's back: no record of it.
  execute_process(COMMAND "${CXX}" -o "${work}/late.o" -c "${work}/clean.cpp" RESULT_VARIABLE rc)
  _check("${work}" "${generator}" "${work}/clean.o;${work}/late.o" "${work}/clean.o;${work}/late.o" output failed)
  if(NOT failed OR NOT output MATCHES "No record" OR NOT output MATCHES "late\\.o")
    list(APPEND problems "${in} an object without a dependency record was not named:\n${output}")
  endif()
  # The rooms: storage, then windows.
  set(objects_sound "${work}/app/storage/s.o;${work}/app/windows/w.o")
  _check("${work}" "${generator}" "${objects_sound}" "${objects_sound}" output failed ROOMS)
  if(failed)
    list(APPEND problems "${in} rooms that read only the rooms before them failed:\n${output}")
  endif()
  _check("${work}" "${generator}" "${work}/app/storage/up.o" "${work}/app/storage/up.o" output failed ROOMS)
  if(NOT failed OR NOT output MATCHES "up\\.o\n +reads [^\n]*windows/w\\.h, of the room windows, which comes after storage")
    list(APPEND problems "${in} an object of storage that reads a header of windows was not named:\n${output}")
  endif()
  _check("${work}" "${generator}" "${work}/app/windows/v.o" "${work}/app/windows/v.o" output failed ROOMS)
  if(NOT failed OR NOT output MATCHES "storage/h\\.h\n +reads [^\n]*windows/w\\.h \\(found by preprocessing it alone")
    list(APPEND problems "${in} a header of storage that reads a header of windows, read only by windows, "
                         "was not named:\n${output}")
  endif()
  _check("${work}" "${generator}" "${work}/app/misc/m.o" "${work}/app/misc/m.o" output failed ROOMS)
  if(NOT failed OR NOT output MATCHES "m\\.o\n +is compiled from [^\n]*app/misc/m\\.cpp, which lies in none of the rooms")
    list(APPEND problems "${in} an object of a folder that is no room was not named:\n${output}")
  endif()
  # An object changed after ninja recorded what it read: the record is stale.
  if(generator STREQUAL "Ninja")
    file(TOUCH_NOCREATE "${work}/clean.o")
    _check("${work}" "${generator}" "${work}/clean.o" "${work}/clean.o" output failed)
    if(NOT failed OR NOT output MATCHES "clean\\.o \\(ninja's record of it is STALE\\)")
      list(APPEND problems "${in} an object changed since ninja recorded it was trusted:\n${output}")
    endif()
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n" problems)
  message(FATAL_ERROR "check_object_headers.cmake misses what it must catch:\n${problems}")
endif()
file(REMOVE_RECURSE "${WORK}")
list(JOIN generators " and " generators)
message(STATUS "check_object_headers.cmake catches a rewritten dependency file, an unread member, a "
               "missing record and a room that reads a later one (${generators})")
