# Proves on tiny fixtures that the shared layer cannot link a part's library
# unseen, and that a sound shared layer passes:
# - configuring a project whose shared folder (app/) has one library for each
#   way to link a part's library (by name, privately, in a generator
#   expression, through an alias, through an interface library of its own,
#   by the archive's path, by -l in a link option, by taking its objects as
#   sources) must fail naming each of them, and none of the sound ones; so
#   must a name computed by a generator expression the walk cannot read
#   ($<LOWER_CASE:...> as a link and inside $<TARGET_OBJECTS:...>, text glued
#   to a condition, two conditions side by side), an imported target a part's
#   folder made GLOBAL, the archive's path in LINKER:, in SHELL:-Xlinker or
#   relative to the folder of the link, and -Wl,--defsym binding a call to the
#   part's function;
# - built with that check left out, the link probe of each of these last
#   shapes, and of a package's imported target found above the shared folder
#   that computes the part's name (which configuring does not read), must
#   stop: check_link_inputs.cmake names the part's archive the probe's link
#   opened, and --defsym stops the probe's link on the part's symbol;
# - check_link_inputs.cmake must refuse a link that took a part's archive
#   through a response file, which no name on the link line shows, and pass
#   the same link without it;
# - check_shared_layer_symbols.cmake must refuse a shared library that
#   defines a weak stand-in of a part's function, or any name in a part's
#   namespace, and pass one that shares with the part only the instances of
#   an inline function.
#   cmake -DCXX=<compiler> -DAR=<ar> -DNM=<nm> -DGENERATOR=<CMake generator>
#         -DMAKE_PROGRAM=<its build tool> -DWORK=<folder> -P check_shared_layer_links_self_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var CXX AR NM GENERATOR MAKE_PROGRAM WORK)
  if(NOT ${var})
    message(FATAL_ERROR "check_shared_layer_links_self_test.cmake needs ${var}")
  endif()
endforeach()
set(cmake_dir "${CMAKE_CURRENT_LIST_DIR}")
file(REMOVE_RECURSE "${WORK}")
set(problems "")

# ---- Configuring: the walk of cmake/talvo_libraries.cmake -------------------

set(project "${WORK}/project")
file(WRITE "${project}/app/f.cpp" "int f() { return 0; }\n")
file(WRITE "${project}/part/f.cpp" "int f() { return 0; }\n")
file(WRITE "${project}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
function(talvo_target_defaults target)
endfunction()
include(${cmake_dir}/talvo_libraries.cmake)
# A package found above the shared folder, as the project finds Qt.
add_library(found INTERFACE IMPORTED)
set_property(TARGET found PROPERTY INTERFACE_LINK_LIBRARIES m)
add_subdirectory(app)
add_subdirectory(part)
talvo_check_shared_layer_links(app)
")
file(WRITE "${project}/part/CMakeLists.txt" "
add_library(part_model STATIC f.cpp)
target_link_libraries(part_model PUBLIC base)
add_library(part::model ALIAS part_model)
add_library(part_objects OBJECT f.cpp)
# Made GLOBAL, the shared layer sees it; what it links is the part's to name.
add_library(part_imported INTERFACE IMPORTED GLOBAL)
set_property(TARGET part_imported PROPERTY INTERFACE_LINK_LIBRARIES \"\$<LOWER_CASE:PART_MODEL>\")
")
# One shared library per way in; `base` and `sound` link only what they may.
file(WRITE "${project}/app/CMakeLists.txt" "
add_library(base STATIC f.cpp)
add_library(sound STATIC f.cpp)
target_link_libraries(sound PUBLIC base m \$<\$<BOOL:1>:base> \$<BUILD_INTERFACE:base>)
target_link_libraries(sound PRIVATE base found)
target_link_options(sound INTERFACE LINKER:--as-needed \"SHELL:-Xlinker -O1\" -Wl,--gc-sections)
add_library(by_name STATIC f.cpp)
target_link_libraries(by_name PUBLIC part_model)
add_library(privately STATIC f.cpp)
target_link_libraries(privately PRIVATE \$<\$<BOOL:1>:part_model>)
add_library(by_alias STATIC f.cpp)
target_link_libraries(by_alias PUBLIC part::model)
add_library(through_own STATIC f.cpp)
target_link_libraries(through_own PUBLIC own_interface)
add_library(own_interface INTERFACE)
target_link_libraries(own_interface INTERFACE part_model)
add_library(by_path STATIC f.cpp)
target_link_libraries(by_path PUBLIC \${CMAKE_BINARY_DIR}/part/libpart_model.a)
add_library(by_option STATIC f.cpp)
target_link_options(by_option INTERFACE -Wl,--whole-archive,-lpart_model,--no-whole-archive)
add_library(by_objects STATIC f.cpp \$<TARGET_OBJECTS:part_objects>)
add_library(by_lower_case STATIC f.cpp)
target_link_libraries(by_lower_case PUBLIC \"\$<LOWER_CASE:PART_MODEL>\")
add_library(by_lower_objects STATIC f.cpp)
target_sources(by_lower_objects PRIVATE \"\$<TARGET_OBJECTS:\$<LOWER_CASE:PART_OBJECTS>>\")
add_library(by_glue STATIC f.cpp)
target_link_libraries(by_glue PRIVATE \"part\$<\$<BOOL:1>:_model>\")
add_library(side_by_side STATIC f.cpp)
target_link_libraries(side_by_side PRIVATE \"\$<\$<BOOL:1>:part>\$<\$<BOOL:1>:_model>\")
add_library(by_imported STATIC f.cpp)
target_link_libraries(by_imported PUBLIC part_imported)
add_library(by_linker STATIC g.cpp)
target_link_options(by_linker INTERFACE \"LINKER:\${CMAKE_BINARY_DIR}/part/libpart_model.a\")
add_library(by_shell STATIC g.cpp)
target_link_options(by_shell INTERFACE \"SHELL:-Xlinker \${CMAKE_BINARY_DIR}/part/libpart_model.a\")
add_library(by_relative STATIC g.cpp)
target_link_options(by_relative INTERFACE \"LINKER:../part/libpart_model.a\")
add_library(by_defsym STATIC f.cpp)
target_link_options(by_defsym INTERFACE -Wl,--defsym=_Z12sharedCalleev=_Z12partFunctionv)
")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${WORK}/project-build" -G "${GENERATOR}"
                        "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}"
                OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
set(output "${output}${error}")
if(rc EQUAL 0)
  string(APPEND problems "\n" "a shared layer linking a part's library configured cleanly:\n${output}")
else()
  # (CMake wraps long lines of the message.)
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  foreach(expected IN ITEMS
          "by_name -> part_model"
          "privately -> part_model"
          "by_alias -> part::model (part_model)"
          "through_own -> own_interface -> part_model"
          "by_path (${WORK}/project-build/part/libpart_model.a,"
          "by_option (-lpart_model, the library part_model"
          "by_objects -> part_objects"
          "by_lower_case: LINK_LIBRARIES $<LOWER_CASE:PART_MODEL> ($<LOWER_CASE:...> is none"
          "by_lower_objects: SOURCES $<TARGET_OBJECTS:$<LOWER_CASE:PART_OBJECTS>> ($<LOWER_CASE:...> is none"
          "by_glue: LINK_LIBRARIES part$<$<BOOL:1>:_model> (text glued"
          "side_by_side: LINK_LIBRARIES $<$<BOOL:1>:part>$<$<BOOL:1>:_model> (text glued"
          "by_imported -> part_imported (an imported target declared in ${project}/part,"
          "by_linker (${WORK}/project-build/part/libpart_model.a, a file"
          "by_shell (${WORK}/project-build/part/libpart_model.a, a file"
          "by_relative (../part/libpart_model.a, a path the linker reads"
          "by_defsym (--defsym=_Z12sharedCalleev=_Z12partFunctionv, a symbol defined")
    string(FIND "${flat}" " ${expected}" at)
    if(at LESS 0)
      string(APPEND problems "\n" "configuring did not name \"${expected}\":\n${output}")
    endif()
  endforeach()
  if(flat MATCHES " (sound|base)[ (:-]")
    string(APPEND problems "\n" "configuring refused a shared library that links only what it may:\n${output}")
  endif()
endif()

# ---- Built and linked: what the link probes and their record stop ------------
#
# The same shapes, built with the configuring check left out, stop at the
# final link: the probe of each library (linked whole with only what it
# links, through cmake/link_last.sh --record, as tests/CMakeLists.txt links
# them) either fails to link or took the part's archive, which
# check_link_inputs.cmake names. So does a package's imported target found
# above the shared folder that computes the part's name, which configuring
# reads by names only.

set(linked "${WORK}/linked")
file(WRITE "${linked}/app/f.cpp" "int sharedCallee();\nint f() { return sharedCallee(); }\n")
file(WRITE "${linked}/app/g.cpp" "int g() { return 0; }\n")
file(WRITE "${linked}/part/part.cpp" "int partFunction() { return 42; }\nint sharedCallee() { return partFunction(); }\n")
file(WRITE "${linked}/probes/main.cpp" "int main() { return 0; }\n")
file(WRITE "${linked}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(linked LANGUAGES CXX)
add_library(found INTERFACE IMPORTED)
set_property(TARGET found PROPERTY INTERFACE_LINK_LIBRARIES \"\$<LOWER_CASE:PART_MODEL>\")
add_subdirectory(app)
add_subdirectory(part)
add_subdirectory(probes)
")
file(WRITE "${linked}/part/CMakeLists.txt" "
add_library(part_model STATIC part.cpp)
add_library(part_imported INTERFACE IMPORTED GLOBAL)
set_property(TARGET part_imported PROPERTY INTERFACE_LINK_LIBRARIES \"\$<LOWER_CASE:PART_MODEL>\")
")
# A relative path is read from the folder the link runs in: the probe's
# build folder under Unix Makefiles, the top of the build tree under Ninja.
if(GENERATOR MATCHES "^Ninja")
  set(relative "part/libpart_model.a")
else()
  set(relative "../part/libpart_model.a")
endif()
# The libraries that link the part's library call sharedCallee(), which only
# the part defines. A link option comes before the libraries on the link
# line, too early to bind a call of one: those that take the part's archive
# by a link option call nothing, and the link still opens it.
file(WRITE "${linked}/app/CMakeLists.txt" "
add_library(sound STATIC g.cpp)
add_library(side_by_side STATIC f.cpp)
target_link_libraries(side_by_side PRIVATE \"\$<\$<BOOL:1>:part>\$<\$<BOOL:1>:_model>\")
add_library(by_imported STATIC f.cpp)
target_link_libraries(by_imported PUBLIC part_imported)
add_library(by_found STATIC f.cpp)
target_link_libraries(by_found PUBLIC found)
add_library(by_linker STATIC g.cpp)
target_link_options(by_linker INTERFACE \"LINKER:\${CMAKE_BINARY_DIR}/part/libpart_model.a\")
add_library(by_shell STATIC g.cpp)
target_link_options(by_shell INTERFACE \"SHELL:-Xlinker \${CMAKE_BINARY_DIR}/part/libpart_model.a\")
add_library(by_relative STATIC g.cpp)
target_link_options(by_relative INTERFACE \"LINKER:${relative}\")
add_library(by_defsym STATIC f.cpp)
target_link_options(by_defsym INTERFACE -Wl,--defsym=_Z12sharedCalleev=_Z12partFunctionv)
")
set(shapes sound side_by_side by_imported by_found by_linker by_shell by_relative by_defsym)
file(WRITE "${linked}/probes/CMakeLists.txt" "
foreach(library IN ITEMS ${shapes})
  add_executable(probe_\${library} main.cpp)
  target_link_libraries(probe_\${library} PRIVATE \"\$<LINK_LIBRARY:WHOLE_ARCHIVE,\${library}>\")
  set_target_properties(probe_\${library} PROPERTIES RULE_LAUNCH_LINK
    \"/bin/sh ${cmake_dir}/link_last.sh --record \${CMAKE_CURRENT_BINARY_DIR}/probe_\${library}.inputs -Wl,-z,defs --\")
  file(GENERATE OUTPUT \${CMAKE_CURRENT_BINARY_DIR}/probe_\${library}.files
       CONTENT \"\$<TARGET_FILE:probe_\${library}>|\$<TARGET_FILE:\${library}>|\$<TARGET_OBJECTS:probe_\${library}>\")
endforeach()
")
set(built "${WORK}/linked-build")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${linked}" -B "${built}" -G "${GENERATOR}"
                        "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}"
                OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the linked fixture failed:\n${output}${error}")
endif()
# A link option names the part's archive without making the probe wait for it.
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${built}" --target part_model
                OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the linked fixture's part failed:\n${output}${error}")
endif()
foreach(library IN LISTS shapes)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${built}" --target probe_${library}
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
  set(output "${output}${error}")
  if(library STREQUAL "by_defsym")
    # The symbol --defsym names is the part's: the probe cannot link.
    if(rc EQUAL 0 OR NOT output MATCHES "undefined symbol `_Z12partFunctionv' referenced in expression")
      string(APPEND problems "\n" "the link probe of a library that binds its call with --defsym to a part's "
                           "function did not stop on that symbol:\n${output}")
    endif()
    continue()
  endif()
  if(NOT rc EQUAL 0)
    string(APPEND problems "\n" "the probe of ${library} did not link:\n${output}")
    continue()
  endif()
  file(READ "${built}/probes/probe_${library}.files" files)
  string(REPLACE "|" ";" files "${files}")
  list(GET files 0 program)
  list(GET files 1 archive)
  list(GET files 2 objects)
  string(REPLACE "," ";" objects "${objects}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${program}" -DLIBRARY=${library} "-DARCHIVE=${archive}"
                          "-DRECORD=${built}/probes/probe_${library}.inputs" "-DTREE=${linked};${built}"
                          "-DOWN=${linked}/app;${built}/app" "-DPROBE_OBJECTS=${objects}"
                          -P "${cmake_dir}/check_link_inputs.cmake"
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
  set(output "${output}${error}")
  if(library STREQUAL "sound")
    if(NOT rc EQUAL 0)
      string(APPEND problems "\n" "the probe of a library that links nothing of the part was refused:\n${output}")
    endif()
  elseif(rc EQUAL 0 OR NOT output MATCHES "\n +${built}/part/libpart_model\\.a\n")
    string(APPEND problems "\n" "the probe of ${library}, which took the part's archive, was not refused "
                         "naming it:\n${output}")
  endif()
endforeach()

# ---- Linking: the record of cmake/link_last.sh, read by check_link_inputs.cmake

set(tree "${WORK}/link")
file(WRITE "${tree}/part/part.cpp" "int partFunction() { return 42; }\n")
file(WRITE "${tree}/app/shared.cpp" "int partFunction();\nint sharedFunction() { return partFunction(); }\n")
file(WRITE "${tree}/app/clean.cpp" "int cleanFunction() { return 1; }\n")
file(WRITE "${tree}/probe/main.cpp" "int main() { return 0; }\n")
foreach(pair IN ITEMS "part/part" "app/shared" "app/clean")
  execute_process(COMMAND "${CXX}" -fPIC -c "${tree}/${pair}.cpp" -o "${tree}/${pair}.o" RESULT_VARIABLE rc)
  get_filename_component(dir "${pair}" DIRECTORY)
  get_filename_component(name "${pair}" NAME)
  execute_process(COMMAND "${AR}" qc "${tree}/${dir}/lib${name}.a" "${tree}/${pair}.o" RESULT_VARIABLE rc)
endforeach()
execute_process(COMMAND "${CXX}" -c "${tree}/probe/main.cpp" -o "${tree}/probe/main.o")
# The part's archive reaches the link through a response file of the shared
# layer's own folder: no name or path of the part on the link line.
file(WRITE "${tree}/app/more.rsp" "${tree}/part/libpart.a\n")

# Links the probe with `archive` whole and `more`, as the project links its
# probes; sets `out` to what the check said and `failed` to whether it failed.
function(_link archive more out failed)
  set(record "${tree}/probe/probe.inputs")
  execute_process(COMMAND /bin/sh "${cmake_dir}/link_last.sh" --record "${record}" -Wl,-z,defs --
                          "${CXX}" -o "${tree}/probe/probe" "${tree}/probe/main.o"
                          -Wl,--whole-archive "${archive}" -Wl,--no-whole-archive ${more}
                  WORKING_DIRECTORY "${tree}/probe" RESULT_VARIABLE rc ERROR_VARIABLE error)
  if(NOT rc EQUAL 0)
    set(${out} "linking the probe failed: ${error}" PARENT_SCOPE)
    set(${failed} LINK PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${tree}/probe/probe" -DLIBRARY=fixture
                          "-DARCHIVE=${archive}" "-DRECORD=${record}" "-DTREE=${tree}" "-DOWN=${tree}/app"
                          "-DPROBE_OBJECTS=${tree}/probe/main.o"
                          -P "${cmake_dir}/check_link_inputs.cmake"
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
  set(${out} "${output}${error}" PARENT_SCOPE)
  if(rc EQUAL 0)
    set(${failed} FALSE PARENT_SCOPE)
  else()
    set(${failed} TRUE PARENT_SCOPE)
  endif()
endfunction()

_link("${tree}/app/libclean.a" "" output failed)
if(failed)
  string(APPEND problems "\n" "a link that takes only the shared layer's files was refused:\n${output}")
endif()
_link("${tree}/app/libshared.a" "-Wl,@${tree}/app/more.rsp" output failed)
if(NOT failed STREQUAL "TRUE" OR NOT output MATCHES "\n +${tree}/part/libpart\\.a\n")
  string(APPEND problems "\n" "a link that took a part's archive through a response file was not refused "
                       "naming it:\n${output}")
endif()
# A record of another link is not taken for this one's.
file(WRITE "${tree}/probe/probe.inputs" "${tree}/probe\n${tree}/probe/main.o\n")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${tree}/probe/probe" -DLIBRARY=fixture
                        "-DARCHIVE=${tree}/app/libshared.a" "-DRECORD=${tree}/probe/probe.inputs"
                        "-DTREE=${tree}" "-DOWN=${tree}/app" "-DPROBE_OBJECTS=${tree}/probe/main.o"
                        -P "${cmake_dir}/check_link_inputs.cmake"
                OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
if(rc EQUAL 0)
  string(APPEND problems "\n" "a record that does not list the library was trusted:\n${output}${error}")
endif()

# ---- What the shared layer defines: check_shared_layer_symbols.cmake -----------

set(tree "${WORK}/symbols")
# An inline function of a header both sides include: each object that calls
# it keeps a weak instance, which belongs to neither.
file(WRITE "${tree}/common.h" "inline int common(int x) { static int n; return x + ++n; }\n")
file(WRITE "${tree}/part/part.cpp"
     "#include \"../common.h\"\nint partFunction() { return common(42); }\n"
     "namespace talvo::part { int partModel() { return 1; } }\n")
file(WRITE "${tree}/app/clean.cpp" "#include \"../common.h\"\nint cleanFunction() { return common(1); }\n")
# The stand-in gives way to the part's function in a program that links both.
file(WRITE "${tree}/app/stand_in.cpp"
     "__attribute__((weak)) int partFunction() { return 0; }\nint callsPart() { return partFunction(); }\n")
# A name of the part's namespace that the part does not define (yet).
file(WRITE "${tree}/app/named.cpp"
     "namespace talvo::part { __attribute__((weak)) int ghost() { return 0; } }\n"
     "int callsGhost() { return talvo::part::ghost(); }\n")
foreach(pair IN ITEMS "part/part" "app/clean" "app/stand_in" "app/named")
  execute_process(COMMAND "${CXX}" -c "${tree}/${pair}.cpp" -o "${tree}/${pair}.o" RESULT_VARIABLE rc
                  ERROR_VARIABLE error)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "compiling ${pair}.cpp failed: ${error}")
  endif()
  get_filename_component(dir "${pair}" DIRECTORY)
  get_filename_component(name "${pair}" NAME)
  execute_process(COMMAND "${AR}" qc "${tree}/${dir}/lib${name}.a" "${tree}/${pair}.o")
endforeach()
foreach(case IN ITEMS "clean|" "stand_in|_Z12partFunctionv (partFunction())" "named|talvo::part::ghost()")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DLIBRARY=${name} "-DFILES=${tree}/app/lib${name}.a"
                          "-DFOREIGN_FILES=${tree}/part/libpart.a" "-DFOREIGN_NAMESPACES=talvo::other;talvo::part"
                          "-DNM=${NM}" -P "${cmake_dir}/check_shared_layer_symbols.cmake"
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE rc)
  set(output "${output}${error}")
  if(expected STREQUAL "" AND NOT rc EQUAL 0)
    string(APPEND problems "\n" "a shared library that only instantiates an inline function the part "
                         "instantiates too was refused:\n${output}")
  elseif(NOT expected STREQUAL "")
    # (CMake indents and wraps the message.)
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    string(FIND "${flat}" " ${expected} " at)
    if(rc EQUAL 0 OR at LESS 0)
      string(APPEND problems "\n" "the shared library ${name} was not refused naming ${expected}:\n${output}")
    endif()
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The shared layer's link checks miss what they must catch:\n${problems}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "The shared layer's link checks name every way a part's library was linked into it")
