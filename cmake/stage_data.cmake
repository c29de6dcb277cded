# Copies the generated data tree next to the executable.
# What users change while the program runs (accounts, marks, the glossary,
# references and questions, the reader path) is copied only where it is missing,
# so rebuilding never wipes a teacher's or a student's work.
#   cmake -DTREE=<generated tree> -DDEST=<folder of the executable> -P stage_data.cmake
if(NOT TREE OR NOT DEST)
  message(FATAL_ERROR "stage_data.cmake needs TREE and DEST")
endif()
file(MAKE_DIRECTORY "${DEST}")
file(GLOB entries RELATIVE "${TREE}" "${TREE}/*")
foreach(entry IN LISTS entries)
  string(TOLOWER "${entry}" lower)
  if(lower STREQUAL "usuarios" OR lower STREQUAL "herramientas" OR lower STREQUAL "rutas.txt")
    if(NOT EXISTS "${DEST}/${entry}")
      file(COPY "${TREE}/${entry}" DESTINATION "${DEST}")
    endif()
  elseif(IS_DIRECTORY "${TREE}/${entry}")
    file(GLOB_RECURSE files RELATIVE "${TREE}/${entry}" "${TREE}/${entry}/*")
    foreach(f IN LISTS files)
      configure_file("${TREE}/${entry}/${f}" "${DEST}/${entry}/${f}" COPYONLY)
    endforeach()
  else()
    configure_file("${TREE}/${entry}" "${DEST}/${entry}" COPYONLY)
  endif()
endforeach()
