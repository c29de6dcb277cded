# Fails when the link of PROGRAM (a probe that links LIBRARY whole and what
# LIBRARY links) took a file of the project's source or build tree other than
# the shared layer's own and the probe's own objects: a part's library,
# however it reached the link line (a target, a path, -l, a link option, a
# linker script or response file, an imported target). The linker itself
# listed what it opened (cmake/link_last.sh --record), so the answer does not
# depend on the generator, on link-time optimisation or on how the link line
# was written.
#   cmake -DPROGRAM=<probe> -DLIBRARY=<library> -DARCHIVE=<its file> -DRECORD=<the link's record>
#         -DTREE=<dir;dir...> -DOWN=<dir;dir...> -DPROBE_OBJECTS=<object;object...>
#         -P check_link_inputs.cmake
# TREE           the project's folders (source and build): a file under one
#                of them that is not OWN is refused.
# OWN            the shared layer's folders (source and build).
# PROBE_OBJECTS  the probe's own objects, which live elsewhere in the tree.
cmake_minimum_required(VERSION 3.25)
foreach(var PROGRAM LIBRARY ARCHIVE RECORD TREE OWN PROBE_OBJECTS)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_link_inputs.cmake needs ${var}")
  endif()
endforeach()
if(NOT EXISTS "${RECORD}")
  message(FATAL_ERROR "${RECORD} is missing: ${PROGRAM} was not linked through cmake/link_last.sh --record, "
                      "so the check cannot see what its link took")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/path_under.cmake)

# The real path of `path`, read from `base` when relative.
function(_real path base out)
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${base}" NORMALIZE)
  file(REAL_PATH "${path}" real)
  set(${out} "${real}" PARENT_SCOPE)
endfunction()
set(tree)
foreach(dir IN LISTS TREE)
  _real("${dir}" "/" real)
  list(APPEND tree "${real}")
endforeach()
set(own)
foreach(dir IN LISTS OWN)
  _real("${dir}" "/" real)
  list(APPEND own "${real}")
endforeach()
set(probe_objects)
foreach(object IN LISTS PROBE_OBJECTS)
  _real("${object}" "/" real)
  list(APPEND probe_objects "${real}")
endforeach()
_real("${ARCHIVE}" "/" archive)

# The first line is the folder the link ran in; each other line names a file,
# as "file", "(archive)member" or "-lname (file)" depending on the linker.
file(STRINGS "${RECORD}" lines)
list(POP_FRONT lines workdir)
set(inputs)
foreach(line IN LISTS lines)
  if(line MATCHES "^-l[^ ]* \\((.+)\\)$" OR line MATCHES "^\\((.+)\\)[^()]*$")
    set(line "${CMAKE_MATCH_1}")
  endif()
  cmake_path(ABSOLUTE_PATH line BASE_DIRECTORY "${workdir}" NORMALIZE OUTPUT_VARIABLE path)
  if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
    file(REAL_PATH "${path}" real)
    list(APPEND inputs "${real}")
  endif()
endforeach()
list(REMOVE_DUPLICATES inputs)
# A record that does not list the library is not the record of this link.
if(NOT archive IN_LIST inputs)
  message(FATAL_ERROR "${RECORD} does not list ${ARCHIVE}: it is no record of a link of ${LIBRARY} "
                      "(link it again through cmake/link_last.sh --record)")
endif()

set(foreign)
foreach(input IN LISTS inputs)
  talvo_path_under("${input}" "${tree}" in_tree)
  talvo_path_under("${input}" "${own}" is_own)
  if(in_tree AND NOT is_own AND NOT input IN_LIST probe_objects)
    list(APPEND foreign "  ${input}")
  endif()
endforeach()
if(foreign)
  list(JOIN foreign "\n" foreign)
  list(JOIN OWN " and " own_shown)
  message(FATAL_ERROR
    "${PROGRAM}, linked with ${LIBRARY} whole and only what it links, took files of the project "
    "that are not the shared layer's (${own_shown}):\n${foreign}\n"
    "${LIBRARY} links a library that stands on the shared layer, a part's or another; the shared layer "
    "may link only its own libraries and outside ones.")
endif()
list(LENGTH inputs count)
message(STATUS "${LIBRARY} links nothing of the project but the shared layer (${count} files read by the link)")
