# talvo_path_under(<path> <folders> <out>): sets <out> to TRUE when <path> is
# one of <folders> or lies under one of them, compared as written (pass real
# or normalised paths; a trailing "/" on a folder does not matter), and to
# FALSE otherwise. Included by the configuration and by the check scripts.
function(talvo_path_under path folders out)
  foreach(folder IN LISTS folders)
    string(REGEX REPLACE "/+$" "" folder "${folder}")
    string(FIND "${path}/" "${folder}/" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()
