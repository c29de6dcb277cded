# Fails when an object of LIBRARY was compiled from a file it must not read.
# The answer comes from the compiler itself: for every object it writes a
# dependency file (make syntax) that lists every file the preprocessor opened,
# whatever spelling the #include used and whether the file was a header, an
# .inl or anything else. Reading those lists sees what a scan of #include lines
# cannot: "../x/y.h", "./x/y.h", "app/../x/y.h", files pulled in by other files.
# Unix Makefiles keeps each list next to its object (<object>.d); Ninja reads
# it after the compile, deletes it and keeps it in its log (.ninja_deps),
# whence `ninja -t deps` prints it.
#
#   cmake -DLIBRARY=<name> -DPARTS=<target;target...>
#         -DOBJECTS_<part>=<object;object...> (each part)
#         [-DARCHIVE=<the library's .a> -DAR=<ar>] -DCOMPILE_COMMANDS=<json>
#         -DSYSTEM_DIRS=<dir;dir...> -DGENERATOR=<CMake generator>
#         [-DMAKE_PROGRAM=<ninja> -DBUILD_DIR=<dir> [-DNINJA_FILE=<file>]]
#         [-DFORBIDDEN_COMPONENTS=<name;name...>]
#         [-DFORBIDDEN_FOLDERS=<dir;dir...> [-DALLOWED_FOLDERS=<dir;dir...>]]
#         [-DROOMS_DIR=<dir> [-DROOMS_BUILD_DIR=<dir>] -DROOMS=<room;room...>]
#         -DWHAT=<text> -DHINT=<text> -P check_object_headers.cmake
#
# PARTS          LIBRARY and every OBJECT library whose objects go into it.
# OBJECTS_<part> the part's objects ($<TARGET_OBJECTS:...>); the compiler's
#                record of what each read must be found, or the check fails.
# GENERATOR      where the records are: "Unix Makefiles" (<object>.d) or
#                "Ninja"/"Ninja Multi-Config" (MAKE_PROGRAM -C BUILD_DIR -t
#                deps, from NINJA_FILE when given).
# ARCHIVE, AR    the library's archive: every member must be one of the objects
#                above, byte for byte, so that no object goes in unread
#                (a linked OBJECT library, an object named as a source, a
#                member added by archiver options or after the build).
# COMPILE_COMMANDS  compile_commands.json: no object may be compiled with an
#                option that chooses what its dependency file holds (-MMD,
#                -Wp,-MMD,<file>, -MF...); CMake's own -MD -MF are not recorded.
#                Each file a record names is read from the folder its compile
#                command ran in.
# SYSTEM_DIRS    the compiler's own include folders. Every record must list a
#                file there (gcc reads /usr/include/stdc-predef.h before every
#                source): one that lists none leaves system headers out, Qt's
#                among them, or was not written by the compiler. Such an
#                object is preprocessed again here to say what it reads.
# FORBIDDEN_COMPONENTS  a file whose path has /<name>/ in it is refused.
# FORBIDDEN_FOLDERS     a file under one of these folders is refused, unless
#                it lies under one of ALLOWED_FOLDERS.
# ROOMS_DIR, ROOMS  the folders of ROOMS_DIR are its rooms, in order: the
#                object of a source in a room may read files of its own room
#                and of the rooms before it, none of a room after it and none
#                of ROOMS_DIR outside the rooms. A file of a room that no
#                object of its own room reads (a header only later rooms
#                include) is preprocessed alone, with the options of an
#                object that reads it, and held to the same rule; so is a
#                file of a room that no object reads at all, with the options
#                of an object of its room (of any room when its own has none).
# ROOMS_BUILD_DIR  ROOMS_DIR's build folder. A file there counts as the room
#                of the header AUTOMOC made it from (moc_<name>.cpp in the
#                <library>_autogen folder of a library of PARTS), and its
#                mocs_compilation.cpp, which only includes those, as no room;
#                reading or compiling any other file there is refused, for
#                nothing tells which room's file it was made from (a header of
#                a later room copied into an earlier room's build folder).
# WHAT, HINT     what the refused files are, and what to do instead.
#
# Out of reach: a call through dlsym() reads no header and links no symbol,
# and a header copied by configure_file() (or a custom command) out of the
# source and build trees, or to a folder outside FORBIDDEN_FOLDERS (or into
# ALLOWED_FOLDERS) other than ROOMS_BUILD_DIR, is read as that copy; review
# catches these.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/path_under.cmake)
foreach(var LIBRARY PARTS COMPILE_COMMANDS SYSTEM_DIRS GENERATOR WHAT HINT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_object_headers.cmake needs ${var}")
  endif()
endforeach()
if(NOT FORBIDDEN_COMPONENTS AND NOT FORBIDDEN_FOLDERS AND NOT ROOMS)
  message(FATAL_ERROR "check_object_headers.cmake needs FORBIDDEN_COMPONENTS, FORBIDDEN_FOLDERS or ROOMS")
endif()
if(ROOMS AND NOT ROOMS_DIR)
  message(FATAL_ERROR "check_object_headers.cmake needs ROOMS_DIR with ROOMS")
endif()
set(all_objects)
foreach(part IN LISTS PARTS)
  list(APPEND all_objects ${OBJECTS_${part}})
endforeach()
if(GENERATOR MATCHES "^Ninja")
  set(ninja TRUE)
  foreach(var MAKE_PROGRAM BUILD_DIR)
    if(NOT ${var})
      message(FATAL_ERROR "check_object_headers.cmake needs ${var} with the ${GENERATOR} generator")
    endif()
  endforeach()
elseif(GENERATOR STREQUAL "Unix Makefiles")
  set(ninja FALSE)
else()
  message(FATAL_ERROR "The ${GENERATOR} generator keeps the compiler's dependency files neither next to "
                      "the objects (Unix Makefiles) nor in a log ninja prints (Ninja): the check cannot "
                      "read what ${LIBRARY} reads")
endif()
if(NOT all_objects)
  message(FATAL_ERROR "${LIBRARY} has no objects: there is nothing the check could read")
endif()

# The folders compared as real paths, so that a symbolic link or a ".." in
# either the folder or the listed file does not hide a match.
set(folders)
foreach(folder IN LISTS FORBIDDEN_FOLDERS)
  file(REAL_PATH "${folder}" real)
  list(APPEND folders "${real}/")
endforeach()
set(allowed_folders)
foreach(folder IN LISTS ALLOWED_FOLDERS)
  file(REAL_PATH "${folder}" real)
  list(APPEND allowed_folders "${real}/")
endforeach()
set(rooms_build_dir "")
if(ROOMS)
  file(REAL_PATH "${ROOMS_DIR}" rooms_dir)
  list(JOIN ROOMS ", " rooms_shown)
  if(ROOMS_BUILD_DIR)
    file(REAL_PATH "${ROOMS_BUILD_DIR}" rooms_build_dir)
  endif()
endif()

# Sets `out` to the room of `real` (a real path): its first folder under
# ROOMS_DIR when that is a room, "-" when it lies in ROOMS_DIR but in no room,
# "?" when it lies in ROOMS_BUILD_DIR and the check cannot tell which room it
# was made from, and "" when it lies outside both (or no rooms are checked).
# In ROOMS_BUILD_DIR, AUTOMOC's folder of a library of PARTS holds the files
# the check can place: a moc_<name>.cpp counts as the room of the header it
# was made from (the one it includes first, as moc writes it), and
# mocs_compilation.cpp, which only includes those, as "" (each of them is held
# to its own room). Anything else there (a header copied from a room's,
# configure_file's output, a generated source) may have been made from any
# room's file: "?".
function(_room real out)
  set(${out} "" PARENT_SCOPE)
  if(NOT ROOMS)
    return()
  endif()
  string(MD5 room_key "${real}")
  get_property(known GLOBAL PROPERTY _ROOM_OF_${room_key} SET)
  if(known)
    get_property(found GLOBAL PROPERTY _ROOM_OF_${room_key})
    set(${out} "${found}" PARENT_SCOPE)
    return()
  endif()
  set(found "")
  set(in_build FALSE)
  if(rooms_build_dir)
    talvo_path_under("${real}" "${rooms_build_dir}" in_build)
  endif()
  talvo_path_under("${real}" "${rooms_dir}" inside)
  if(in_build)
    cmake_path(RELATIVE_PATH real BASE_DIRECTORY "${rooms_build_dir}" OUTPUT_VARIABLE relative)
    string(REGEX REPLACE "/.*" "" first "${relative}")
    get_filename_component(name "${real}" NAME)
    set(automoc FALSE)
    foreach(part IN LISTS PARTS)
      if(first STREQUAL "${part}_autogen")
        set(automoc TRUE)
      endif()
    endforeach()
    if(automoc AND name MATCHES "^moc_.+\\.cpp$")
      set(found "?")
      file(STRINGS "${real}" lines LIMIT_COUNT 40)
      set(banner FALSE)
      foreach(line IN LISTS lines)
        if(line MATCHES "^\\*\\* Meta object code from reading C\\+\\+ file '(.+)'$")
          set(banner "${CMAKE_MATCH_1}")
        elseif(banner AND line MATCHES "^#include \"(.+)\"$")
          get_filename_component(header_name "${CMAKE_MATCH_1}" NAME)
          if(header_name STREQUAL banner)
            get_filename_component(folder "${real}" DIRECTORY)
            cmake_path(ABSOLUTE_PATH CMAKE_MATCH_1 BASE_DIRECTORY "${folder}" NORMALIZE OUTPUT_VARIABLE header)
            if(EXISTS "${header}")
              file(REAL_PATH "${header}" header)
              talvo_path_under("${header}" "${rooms_dir}" header_inside)
              talvo_path_under("${header}" "${rooms_build_dir}" header_built)
              if(header_inside AND NOT header_built)
                _room("${header}" found)
              endif()
            endif()
          endif()
          break()
        endif()
      endforeach()
    elseif(automoc AND name MATCHES "^mocs_compilation(_[A-Za-z0-9]+)?\\.cpp$")
      # (mocs_compilation_<config>.cpp under a multi-configuration generator.)
      set(found "")
      file(STRINGS "${real}" lines)
      foreach(line IN LISTS lines)
        if(NOT line MATCHES "^(//.*|#include \"([^\"]*/)?moc_[^\"/]+\\.cpp\"|enum some_compilers { need_more_than_nothing };|)$")
          set(found "?")
        endif()
      endforeach()
    elseif(NOT inside)
      set(found "?")
    else()
      set(in_build FALSE)
    endif()
  endif()
  if(NOT in_build AND inside)
    cmake_path(RELATIVE_PATH real BASE_DIRECTORY "${rooms_dir}" OUTPUT_VARIABLE relative)
    string(REGEX MATCH "^[^/]+/" first "${relative}")
    string(REGEX REPLACE "/$" "" first "${first}")
    if(first AND first IN_LIST ROOMS)
      set(found "${first}")
    else()
      set(found "-")
    endif()
  endif()
  set_property(GLOBAL PROPERTY _ROOM_OF_${room_key} "${found}")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Why a file of room `room` (as _room says) can be placed in no room.
function(_roomless_reason room out)
  if(room STREQUAL "?")
    set(${out} "which lies in the build folder of ${ROOMS_DIR} (${ROOMS_BUILD_DIR}) and is none of AUTOMOC's files there: no room can be told it was made from (a copy of a room's file or a file generated from one)" PARENT_SCOPE)
  else()
    set(${out} "which lies in none of the rooms of ${ROOMS_DIR} (${rooms_shown})" PARENT_SCOPE)
  endif()
endfunction()

# Preprocesses `real` (a file of room `room` that no object of its room
# reads) alone, with the options of the object `key`, and holds every file it
# reads to the rule: appends to `offences` and `suspects` in the caller.
function(_check_alone real room key failed found)
  _dependency_options("${command_${key}}" options listing)
  list(FIND listing "${source_${key}}" at)
  list(REMOVE_AT listing ${at})
  list(INSERT listing ${at} -x c++ "${real}")
  _files_read("${listing}" "${directory_${key}}" files error)
  if(error)
    list(APPEND suspects "  ${real}\n    (${failed}: ${error})")
  else()
    foreach(file IN LISTS files)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${directory_${key}}" NORMALIZE OUTPUT_VARIABLE absolute)
      file(REAL_PATH "${absolute}" read)
      _check_room("${real}" "${room}" "${read}" "${file}" " (${found})")
    endforeach()
  endif()
  set(offences "${offences}" PARENT_SCOPE)
  set(suspects "${suspects}" PARENT_SCOPE)
endfunction()

# Appends to `offences` in the caller what `reader` (in room `room`) does
# wrong by reading `real`, shown as `file`, with `note` after it.
function(_check_room reader room real file note)
  _room("${real}" read_room)
  if(read_room STREQUAL "-" OR read_room STREQUAL "?")
    _roomless_reason("${read_room}" why)
    list(APPEND offences "  ${reader}\n    reads ${file}${note}, ${why}")
  elseif(NOT read_room STREQUAL "" AND NOT room STREQUAL "" AND NOT room STREQUAL "-" AND NOT room STREQUAL "?")
    list(FIND ROOMS "${room}" own_at)
    list(FIND ROOMS "${read_room}" read_at)
    if(read_at GREATER own_at)
      list(APPEND offences "  ${reader}\n    reads ${file}${note}, of the room ${read_room}, which comes after ${room} (${rooms_shown})")
    endif()
  endif()
  set(offences "${offences}" PARENT_SCOPE)
endfunction()

# The files a dependency file's text lists, as written by the compiler (make
# syntax: "target: dep dep \<newline> dep", a space in a name as "\ ").
string(ASCII 1 space_mark)
string(ASCII 2 semi_mark)
function(_parse_depfile text out)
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

set(system_dirs)
foreach(dir IN LISTS SYSTEM_DIRS)
  if(EXISTS "${dir}")
    file(REAL_PATH "${dir}" real)
    list(APPEND system_dirs "${real}/")
  endif()
endforeach()

# What went into the archive: each member is extracted (the Nth of its name,
# as names repeat across folders) and must equal an object read below.
if(ARCHIVE)
  if(NOT AR)
    message(FATAL_ERROR "check_object_headers.cmake needs AR with ARCHIVE")
  endif()
  set(hashes)
  foreach(object IN LISTS all_objects)
    if(EXISTS "${object}")
      file(SHA256 "${object}" hash)
      list(APPEND hashes ${hash})
    endif()
  endforeach()
  execute_process(COMMAND "${AR}" t "${ARCHIVE}" OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${AR} t ${ARCHIVE} failed: ${error}")
  endif()
  string(REGEX MATCHALL "[^\n]+" members "${text}")
  # A folder of this run's own: several checks read one archive, and the
  # suite runs them at once.
  string(RANDOM LENGTH 12 run)
  set(scratch "${ARCHIVE}.members-${run}")
  file(REMOVE_RECURSE "${scratch}")
  file(MAKE_DIRECTORY "${scratch}")
  # One `ar x` takes every member when no name repeats; a repeated name is
  # taken one instance at a time (each run of ar costs its start-up).
  set(names ${members})
  list(REMOVE_DUPLICATES names)
  list(LENGTH names distinct)
  list(LENGTH members count)
  if(distinct EQUAL count)
    execute_process(COMMAND "${AR}" x "${ARCHIVE}" WORKING_DIRECTORY "${scratch}"
                    ERROR_VARIABLE error RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${AR} x ${ARCHIVE} failed: ${error}")
    endif()
  endif()
  set(names_seen)
  set(unknown)
  foreach(member IN LISTS members)
    if(NOT distinct EQUAL count)
      list(APPEND names_seen "${member}")
      set(nth 0)
      foreach(name IN LISTS names_seen)
        if(name STREQUAL member)
          math(EXPR nth "${nth} + 1")
        endif()
      endforeach()
      execute_process(COMMAND "${AR}" xN ${nth} "${ARCHIVE}" "${member}" WORKING_DIRECTORY "${scratch}"
                      ERROR_VARIABLE error RESULT_VARIABLE rc)
    endif()
    if(NOT EXISTS "${scratch}/${member}")
      list(APPEND unknown "  ${member} (${AR} cannot extract it: ${error})")
      continue()
    endif()
    file(SHA256 "${scratch}/${member}" hash)
    file(REMOVE "${scratch}/${member}")
    list(FIND hashes ${hash} at)
    if(at LESS 0)
      list(APPEND unknown "  ${member}")
    else()
      list(REMOVE_AT hashes ${at})
    endif()
  endforeach()
  file(REMOVE_RECURSE "${scratch}")
  if(NOT members)
    message(FATAL_ERROR "${AR} t ${ARCHIVE} lists no member: there is nothing the check could read")
  endif()
  if(unknown)
    list(JOIN unknown "\n" unknown)
    list(JOIN PARTS ", " parts)
    message(FATAL_ERROR
      "${ARCHIVE} holds objects that are none of those whose dependency files the check reads "
      "(the objects of ${parts}), so what they read is unknown:\n${unknown}\n"
      "Give ${LIBRARY} its code as sources, or as an OBJECT library it links.")
  endif()
endif()

# Splits a recorded compile command into the options that choose what its
# dependency file holds (`found`) and the command that lists what it reads,
# on standard output, once those are gone (`listing`).
# The files a compiler command that lists what it reads (`listing`, run in
# `directory`) opens; `error` says why it failed, and is empty otherwise.
function(_files_read listing directory files error)
  execute_process(COMMAND ${listing} WORKING_DIRECTORY "${directory}"
                  OUTPUT_VARIABLE text ERROR_VARIABLE why RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    if(why STREQUAL "")
      set(why "exit ${rc}")
    endif()
    set(${error} "${why}" PARENT_SCOPE)
    set(${files} "" PARENT_SCOPE)
    return()
  endif()
  _parse_depfile("${text}" found)
  set(${error} "" PARENT_SCOPE)
  set(${files} "${found}" PARENT_SCOPE)
endfunction()

function(_dependency_options args found listing)
  set(options)
  set(kept)
  set(taken 0)    # arguments that belong to the last dependency option
  set(dropped 0)  # the object after -o
  set(previous "")
  foreach(arg IN LISTS args)
    if(taken GREATER 0)
      math(EXPR taken "${taken} - 1")
      list(APPEND options "${arg}")
    elseif(dropped GREATER 0)
      math(EXPR dropped "${dropped} - 1")
    elseif(arg MATCHES "^-X(preprocessor|clang)$" AND previous STREQUAL "")
      set(previous "${arg}")
      continue()
    elseif(arg MATCHES "^-(M|-(write-)?(user-)?dependencies|-print-missing-file-dependencies|dependency-file)"
           OR arg MATCHES "^-Wp,(.*,)?-M" OR arg MATCHES "^@")
      list(APPEND options ${previous} "${arg}")
      if(arg MATCHES "^-(M[FTQ]|dependency-file)$")
        # Its file follows, after another -Xpreprocessor when it had one.
        if(previous STREQUAL "")
          set(taken 1)
        else()
          set(taken 2)
        endif()
      endif()
    elseif(arg STREQUAL "-o")
      set(dropped 1)
    elseif(NOT arg STREQUAL "-c")
      list(APPEND kept ${previous} "${arg}")
    endif()
    set(previous "")
  endforeach()
  set(${found} "${options}" PARENT_SCOPE)
  set(${listing} ${kept} -M PARENT_SCOPE)
endfunction()

# The command each object was compiled with, by the object's path.
if(NOT EXISTS "${COMPILE_COMMANDS}")
  message(FATAL_ERROR "${COMPILE_COMMANDS} is missing: the check cannot see the options "
                      "${LIBRARY} was compiled with (CMAKE_EXPORT_COMPILE_COMMANDS must stay ON)")
endif()
# The objects by a key of their normalised path.
set(keys)
foreach(object IN LISTS all_objects)
  cmake_path(ABSOLUTE_PATH object NORMALIZE OUTPUT_VARIABLE normal)
  string(MD5 key "${normal}")
  list(APPEND keys ${key})
endforeach()
# CMake writes each key of an entry on a line of its own, "directory" before
# "command"; each value is read back as the JSON string it is, and only for
# the objects read here. (Parsing the whole file once per entry would cost
# seconds per library.)
file(STRINGS "${COMPILE_COMMANDS}" lines REGEX "^  \"(directory|command)\": \".*\",?$")
set(directory "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^  \"(directory|command)\": (\".*\"),?$" "\\1" key "${line}")
  string(REGEX REPLACE "^  \"(directory|command)\": (\".*\"),?$" "\\2" value "${line}")
  if(key STREQUAL "directory")
    string(JSON directory GET "[${value}]" 0)
    continue()
  endif()
  # An output named plainly is looked at before the command is decoded.
  if(value MATCHES " -o ([^ \"\\]+) ")
    set(output "${CMAKE_MATCH_1}")
    cmake_path(ABSOLUTE_PATH output BASE_DIRECTORY "${directory}" NORMALIZE)
    string(MD5 key "${output}")
    if(NOT key IN_LIST keys)
      continue()
    endif()
  endif()
  string(JSON value GET "[${value}]" 0)
  separate_arguments(args UNIX_COMMAND "${value}")
  list(FIND args "-o" at)
  if(at LESS 0)
    continue()
  endif()
  math(EXPR at "${at} + 1")
  list(GET args ${at} output)
  cmake_path(ABSOLUTE_PATH output BASE_DIRECTORY "${directory}" NORMALIZE)
  string(MD5 key "${output}")
  set(command_${key} "${args}")
  set(directory_${key} "${directory}")
endforeach()

# Under Ninja, what ninja recorded of each object, by the same key: one run
# for all, reading only (-n: without it, ninja may rewrite its logs, which
# several checks read at once).
if(ninja)
  set(relative)
  foreach(object IN LISTS all_objects)
    cmake_path(ABSOLUTE_PATH object NORMALIZE OUTPUT_VARIABLE normal)
    cmake_path(RELATIVE_PATH normal BASE_DIRECTORY "${BUILD_DIR}")
    list(APPEND relative "${normal}")
  endforeach()
  set(file_option)
  if(NINJA_FILE)
    set(file_option -f "${NINJA_FILE}")
  endif()
  # An object ninja does not build stops the whole run: it is left out, and
  # found to have no record below.
  while(TRUE)
    execute_process(COMMAND "${MAKE_PROGRAM}" -C "${BUILD_DIR}" ${file_option} -n -t deps ${relative}
                    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      break()
    endif()
    if(NOT error MATCHES "unknown target '([^']+)'" OR NOT CMAKE_MATCH_1 IN_LIST relative)
      message(FATAL_ERROR "${MAKE_PROGRAM} -t deps cannot say what the objects of ${LIBRARY} read: ${error}")
    endif()
    list(REMOVE_ITEM relative "${CMAKE_MATCH_1}")
    if(NOT relative)
      set(text "")
      break()
    endif()
  endwhile()
  # "<object>: #deps N, deps mtime T (VALID)", then one file a line, indented
  # by four blanks; or "<object>: deps not found".
  string(REPLACE ";" "${semi_mark}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(key "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^    (.+)$")
      if(key)
        string(REPLACE "${semi_mark}" ";" file "${CMAKE_MATCH_1}")
        list(APPEND deps_${key} "${file}")
      endif()
    elseif(line MATCHES "^(.+): #deps [0-9]+, deps mtime [0-9]+ \\(([A-Z]+)\\)$")
      string(REPLACE "${semi_mark}" ";" object "${CMAKE_MATCH_1}")
      cmake_path(ABSOLUTE_PATH object BASE_DIRECTORY "${BUILD_DIR}" NORMALIZE)
      string(MD5 key "${object}")
      set(deps_${key})
      set(state_${key} "${CMAKE_MATCH_2}")
    elseif(NOT line STREQUAL "")
      set(key "")
    endif()
  endforeach()
endif()

set(missing)
set(offences)
set(suspects)
set(room_files)
set(compiled_sources)
set(object_count 0)
foreach(part IN LISTS PARTS)
  foreach(object IN LISTS OBJECTS_${part})
    math(EXPR object_count "${object_count} + 1")
    cmake_path(ABSOLUTE_PATH object NORMALIZE OUTPUT_VARIABLE normal)
    string(MD5 key "${normal}")
    if(ninja)
      if(NOT DEFINED state_${key})
        list(APPEND missing "  ${object}")
        continue()
      elseif(NOT state_${key} STREQUAL "VALID")
        # The object changed after ninja recorded what it read.
        list(APPEND missing "  ${object} (ninja's record of it is ${state_${key}})")
        continue()
      endif()
      set(files "${deps_${key}}")
    else()
      set(depfile "${object}.d")
      if(NOT EXISTS "${depfile}")
        list(APPEND missing "  ${object}")
        continue()
      endif()
      file(READ "${depfile}" text)
      _parse_depfile("${text}" files)
    endif()
    if(NOT files)
      list(APPEND missing "  ${object} (its dependency record lists no file)")
      continue()
    endif()
    if(NOT DEFINED command_${key})
      list(APPEND suspects "  ${object}\n    has no compile command in ${COMPILE_COMMANDS}")
      continue()
    endif()
    set(directory "${directory_${key}}")
    # The room of the object is that of its source, the file after -c.
    set(room "")
    list(FIND command_${key} "-c" at)
    if(ROOMS AND at GREATER_EQUAL 0)
      math(EXPR at "${at} + 1")
      list(GET command_${key} ${at} source)
      # As written, for a header to take its place in the command below.
      set(source_${key} "${source}")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${directory}" NORMALIZE)
      file(REAL_PATH "${source}" source)
      _room("${source}" room)
      if(room STREQUAL "-" OR room STREQUAL "?")
        _roomless_reason("${room}" why)
        list(APPEND offences "  ${object}\n    is compiled from ${source}, ${why}")
      endif()
      list(APPEND compiled_sources "${source}")
      # The options an unread file of its room is preprocessed with.
      if(NOT DEFINED room_object_${room})
        set(room_object_${room} "${key}")
      endif()
    endif()
    set(reasons)
    _dependency_options("${command_${key}}" options listing)
    if(options)
      list(JOIN options " " options)
      list(APPEND reasons "is compiled with ${options}")
    endif()
    set(lists_system FALSE)
    foreach(file IN LISTS files)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${directory}" NORMALIZE OUTPUT_VARIABLE absolute)
      file(REAL_PATH "${absolute}" real)
      talvo_path_under("${real}" "${system_dirs}" lists_system)
      if(lists_system)
        break()
      endif()
    endforeach()
    if(NOT lists_system)
      string(CONCAT reason "has a dependency record that lists no file of the compiler's own folders "
                           "(gcc lists /usr/include/stdc-predef.h for every source): system headers, "
                           "Qt's among them, were left out (-MMD?)")
      list(APPEND reasons "${reason}")
    endif()
    set(note "")
    if(reasons)
      list(JOIN reasons ",\n    and " reasons)
      list(APPEND suspects "  ${object}\n    ${reasons}")
      # What it really reads: the same command, listing every file it opens.
      _files_read("${listing}" "${directory}" files error)
      if(error)
        list(APPEND suspects "    (preprocessing it again failed: ${error})")
        continue()
      endif()
      set(note " (found by preprocessing it again)")
    endif()
    foreach(file IN LISTS files)
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${directory}" NORMALIZE OUTPUT_VARIABLE absolute)
      file(REAL_PATH "${absolute}" real)
      set(bad FALSE)
      foreach(component IN LISTS FORBIDDEN_COMPONENTS)
        if(real MATCHES "/${component}/")
          set(bad TRUE)
        endif()
      endforeach()
      talvo_path_under("${real}" "${folders}" in_folder)
      if(in_folder)
        talvo_path_under("${real}" "${allowed_folders}" allowed)
        if(allowed)
          set(in_folder FALSE)
        endif()
      endif()
      if(ROOMS)
        _check_room("${object}" "${room}" "${real}" "${file}" "${note}")
        _room("${real}" read_room)
        if(NOT read_room STREQUAL "" AND NOT read_room STREQUAL "-" AND NOT read_room STREQUAL "?")
          string(MD5 file_key "${real}")
          if(NOT DEFINED readers_${file_key})
            list(APPEND room_files "${real}")
            set(readers_${file_key} "")
            set(reader_${file_key} "${key}")
          endif()
          list(APPEND readers_${file_key} "${room}")
        endif()
      endif()
      if(bad OR in_folder)
        if(real STREQUAL file)
          list(APPEND offences "  ${object}\n    reads ${file}${note}")
        else()
          list(APPEND offences "  ${object}\n    reads ${file} (${real})${note}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# A file of a room that no object of its own room read: what it reads by
# itself is found by preprocessing it alone, as an object that read it was
# compiled.
foreach(real IN LISTS room_files)
  string(MD5 file_key "${real}")
  _room("${real}" room)
  if(room IN_LIST readers_${file_key})
    continue()
  endif()
  _check_alone("${real}" "${room}" "${reader_${file_key}}"
    "no object of its room ${room} reads it, and preprocessing it alone failed"
    "found by preprocessing it alone: no object of its room reads it")
endforeach()

# A file of a room that no object reads at all (a header only the parts
# include, or none yet) is held to its room too: preprocessed alone with the
# options of an object of its room, or of any object when its room has none.
foreach(room IN LISTS ROOMS)
  if(NOT IS_DIRECTORY "${rooms_dir}/${room}")
    continue()
  endif()
  file(GLOB_RECURSE unread LIST_DIRECTORIES FALSE "${rooms_dir}/${room}/*")
  list(SORT unread)
  foreach(path IN LISTS unread)
    file(REAL_PATH "${path}" real)
    if(real IN_LIST room_files OR real IN_LIST compiled_sources)
      continue()
    endif()
    set(key "")
    if(DEFINED room_object_${room})
      set(key "${room_object_${room}}")
    else()
      foreach(other IN LISTS ROOMS)
        if(DEFINED room_object_${other})
          set(key "${room_object_${other}}")
          break()
        endif()
      endforeach()
    endif()
    if(key STREQUAL "")
      list(APPEND suspects "  ${real}\n    (no object reads it, and no object of the rooms gives the options to preprocess it with)")
      continue()
    endif()
    _check_alone("${real}" "${room}" "${key}" "no object reads it, and preprocessing it alone failed"
      "found by preprocessing it alone: no object reads it")
  endforeach()
endforeach()

if(missing)
  list(JOIN missing "\n" missing)
  if(ninja)
    set(where "${MAKE_PROGRAM} -C ${BUILD_DIR} -t deps knows none")
  else()
    set(where "none is next to its object (<object>.d)")
  endif()
  message(FATAL_ERROR
    "No record of what these objects of ${LIBRARY} read, so what they read is unknown:\n${missing}\n"
    "The compiler writes one for each object it compiles (${GENERATOR}: ${where}); build first.")
endif()
set(report "")
if(offences)
  list(LENGTH offences count)
  list(JOIN offences "\n" offences)
  string(APPEND report "${LIBRARY} reads ${WHAT} (${count} files); ${HINT}:\n${offences}\n")
endif()
if(suspects)
  list(JOIN suspects "\n" suspects)
  string(APPEND report
    "The dependency records of these objects of ${LIBRARY} are not the compiler's whole record of "
    "what they read, so the check cannot trust them:\n${suspects}\n"
    "Compile them with the options CMake gives (-MD -MF <object>.d) and none that changes "
    "the dependency file.")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "${LIBRARY}: none of its ${object_count} objects reads ${WHAT}")
