# Fails when an object of LIBRARY was compiled from a file it must not read.
# The answer comes from the compiler itself: next to every object it writes a
# dependency file (make syntax) that lists every file the preprocessor opened,
# whatever spelling the #include used and whether the file was a header, an
# .inl or anything else. Reading those lists sees what a scan of #include lines
# cannot: "../x/y.h", "./x/y.h", "app/../x/y.h", files pulled in by other files.
#
#   cmake -DLIBRARY=<name> -DOBJECTS=<object;object...> -DWORKDIR=<dir>
#         -DGENERATOR=<CMake generator> -DMUST_SEE=<component>
#         [-DFORBIDDEN_COMPONENTS=<name;name...>] [-DFORBIDDEN_FOLDERS=<dir;dir...>]
#         -DWHAT=<text> -DHINT=<text> -P check_object_headers.cmake
#
# OBJECTS        every object of the library ($<TARGET_OBJECTS:...>); each must
#                have its dependency file <object>.d, or the check fails.
# WORKDIR        the folder the compiler ran in (relative names resolve there).
# MUST_SEE       a path component some file of the library must list (QtCore):
#                a compiler that leaves system headers out of its lists (-MMD)
#                would make the check blind, so it fails instead.
# FORBIDDEN_COMPONENTS  a file whose path has /<name>/ in it is refused.
# FORBIDDEN_FOLDERS     a file under one of these folders is refused.
# WHAT, HINT     what the refused files are, and what to do instead.
cmake_minimum_required(VERSION 3.25)
foreach(var LIBRARY WORKDIR GENERATOR WHAT HINT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_object_headers.cmake needs ${var}")
  endif()
endforeach()
if(NOT FORBIDDEN_COMPONENTS AND NOT FORBIDDEN_FOLDERS)
  message(FATAL_ERROR "check_object_headers.cmake needs FORBIDDEN_COMPONENTS or FORBIDDEN_FOLDERS")
endif()
if(NOT OBJECTS)
  message(FATAL_ERROR "${LIBRARY} has no objects: there is nothing the check could read")
endif()

# The folders compared as real paths, so that a symbolic link or a ".." in
# either the folder or the listed file does not hide a match.
set(folders)
foreach(folder IN LISTS FORBIDDEN_FOLDERS)
  file(REAL_PATH "${folder}" real)
  list(APPEND folders "${real}/")
endforeach()

# The files one dependency file lists, as written by the compiler (make
# syntax: "target: dep dep \<newline> dep", a space in a name as "\ ").
string(ASCII 1 space_mark)
string(ASCII 2 semi_mark)
function(_read_depfile depfile out)
  file(READ "${depfile}" text)
  string(REPLACE "\\\n" " " text "${text}")
  string(REPLACE "\\\r\n" " " text "${text}")
  string(REPLACE "\\ " "${space_mark}" text "${text}")
  string(REPLACE "$$" "$" text "${text}")
  # Only the rules' right-hand sides; gcc's -MP adds empty rules "header:".
  string(REPLACE ";" "${semi_mark}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(files)
  foreach(line IN LISTS lines)
    string(FIND "${line}" ": " colon)
    if(colon LESS 0)
      continue()
    endif()
    math(EXPR start "${colon} + 2")
    string(SUBSTRING "${line}" ${start} -1 deps)
    string(REGEX REPLACE "[ \t]+" ";" deps "${deps}")
    foreach(dep IN LISTS deps)
      if(NOT dep STREQUAL "")
        string(REPLACE "${space_mark}" " " dep "${dep}")
        string(REPLACE "${semi_mark}" ";" dep "${dep}")
        list(APPEND files "${dep}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

set(missing)
set(offences)
set(seen_required FALSE)
foreach(object IN LISTS OBJECTS)
  set(depfile "${object}.d")
  if(NOT EXISTS "${depfile}")
    list(APPEND missing "  ${object}")
    continue()
  endif()
  _read_depfile("${depfile}" files)
  if(NOT files)
    list(APPEND missing "  ${object} (its dependency file lists no file)")
    continue()
  endif()
  foreach(file IN LISTS files)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${WORKDIR}" NORMALIZE OUTPUT_VARIABLE absolute)
    file(REAL_PATH "${absolute}" real)
    if(MUST_SEE AND real MATCHES "/${MUST_SEE}/")
      set(seen_required TRUE)
    endif()
    set(bad FALSE)
    foreach(component IN LISTS FORBIDDEN_COMPONENTS)
      if(real MATCHES "/${component}/")
        set(bad TRUE)
      endif()
    endforeach()
    foreach(folder IN LISTS folders)
      string(FIND "${real}" "${folder}" at)
      if(at EQUAL 0)
        set(bad TRUE)
      endif()
    endforeach()
    if(bad)
      if(real STREQUAL file)
        list(APPEND offences "  ${object}\n    reads ${file}")
      else()
        list(APPEND offences "  ${object}\n    reads ${file} (${real})")
      endif()
    endif()
  endforeach()
endforeach()

if(missing)
  list(JOIN missing "\n" missing)
  message(FATAL_ERROR
    "No dependency file for these objects of ${LIBRARY}, so what they read is unknown:\n${missing}\n"
    "Build first; the generator (${GENERATOR}) must keep the compiler's dependency "
    "files next to the objects (Unix Makefiles does; Ninja reads and deletes them).")
endif()
if(MUST_SEE AND NOT seen_required)
  message(FATAL_ERROR
    "No object of ${LIBRARY} lists a file under /${MUST_SEE}/: the compiler's dependency "
    "files leave out system headers (-MMD?), so the check cannot see what ${LIBRARY} reads.")
endif()
if(offences)
  list(LENGTH offences count)
  list(JOIN offences "\n" offences)
  message(FATAL_ERROR "${LIBRARY} reads ${WHAT} (${count} files); ${HINT}:\n${offences}")
endif()
list(LENGTH OBJECTS count)
message(STATUS "${LIBRARY}: none of its ${count} objects reads ${WHAT}")
