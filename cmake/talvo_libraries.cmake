# The two kinds of library every folder builds.
#
# A model library holds computation that tests drive without a window: it
# links QtCore (QtGui only where a value type such as QImage or QFont is the
# data) and other model libraries, never a widget module. A window library
# holds the windows that show a model and links the model and Qt Widgets.
#
#   talvo_model_library(<name> [sources...])
#   talvo_window_library(<name> [sources...])
#
# Two checks hold a model library to that:
# - talvo_check_model_libraries(), called once every target is known (and
#   each library's own check at the end of its folder, where the targets that
#   folder imports are seen), walks what each model library links, directly and through every library it
#   links, and stops the configuration when a widget module turns up: named
#   as a Qt target (Qt6::Widgets), a library name (Qt6Widgets, -lQt6Widgets,
#   a path to libQt6Widgets.so), an imported target whose file is such a
#   library, or any of these inside a generator expression. It answers early
#   and names the chain of links, but it reads names only.
# - The link probes of tests/CMakeLists.txt are the final word: each model
#   library is linked whole (every object of the archive, not only those a
#   program needs) into a small program. Code that uses widgets without
#   linking them leaves undefined symbols and the build stops at
#   link_probe_<model>; a widget module linked by any way the walk cannot
#   read shows up in the probe's shared libraries, and the
#   model_links_no_widgets_<model> test fails. That test also fails on any
#   symbol the probe leaves undefined, should a library's link options have
#   told the linker to let them through, or a weak reference be bound to
#   nothing.
# - Code that reads a widget header and uses only its inline members needs
#   no widget symbol at all; the model_reads_no_widget_header_<model> tests
#   read the compiler's dependency file of every object in the library's
#   archive, those of the OBJECT libraries it links included, and refuse a
#   member they have no dependency file for and a dependency file that is not
#   the compiler's whole list (cmake/check_object_headers.cmake).
# - Out of reach of all three: a function looked up by name at run time
#   (dlsym), and a header copied by configure_file() to a path the checks do
#   not refuse; review has to catch these.
#
# The shared layer (app/) stands under every part, and two checks hold its
# libraries to that:
# - talvo_check_shared_layer_links(<folder>), called once every target is
#   known, walks what each library declared under <folder> links, directly
#   and through every library it links (generator expressions, aliases,
#   imported targets, link options and objects taken as sources included),
#   and stops the configuration when it reaches a library of the project
#   declared outside <folder> (a part's model or window library, a tool, a
#   test helper), naming the chain of links: also through an imported target
#   a folder beside <folder> declared GLOBAL, by a link option naming such a
#   library's file (-Wl,, -Xlinker, LINKER:, SHELL:) or a path relative to
#   whatever folder the link runs in, or by --defsym. It reads names and
#   paths only, so a library of <folder> may use only the generator
#   expressions whose words it reads (TALVO_READABLE_GENEX below): any other
#   one, text glued to one, or two side by side stop the configuration too.
#   The imported targets of the folders above <folder> (the packages found)
#   are read by names, files and options, their own expressions left to the
#   link probes.
# - The final word is the linker's: each shared library's link probe records
#   every file its link opened, and the shared_layer_links_no_part_<library>
#   tests refuse any file of the source or build tree outside app/
#   (cmake/check_link_inputs.cmake).
# - A symbol needs no link to reach up: a weak stand-in of a part's function
#   links cleanly and gives way to the part's in the program. The
#   shared_layer_defines_no_part_symbol_<library> tests refuse what a library
#   outside app/ defines and any name of the parts' namespaces
#   (cmake/check_shared_layer_symbols.cmake).

# Qt modules that bring widgets or printing into a library.
# Matches Qt6::Widgets, Qt::Widgets, Qt6Widgets, -lQt6Widgets and
# /usr/lib/.../libQt6Widgets.so.6 alike.
set(TALVO_WIDGET_MODULES_REGEX
    "(^|[^A-Za-z0-9_])(Qt[0-9]*::|(lib|-l)?Qt[0-9]*)(Widgets|OpenGLWidgets|PrintSupport|Svg|SvgWidgets)([^A-Za-z0-9_]|$)")

function(_talvo_library name)
  add_library(${name} STATIC ${ARGN})
  talvo_target_defaults(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# The model libraries are listed for talvo_check_model_libraries() and the
# link tests.
function(talvo_model_library name)
  _talvo_library(${name} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TALVO_MODEL_LIBRARIES ${name})
  # Imported targets are seen only in the folder that imports them: the
  # library is also checked at the end of its own folder.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _talvo_check_models [[${name}]])")
endfunction()

function(talvo_window_library name)
  _talvo_library(${name} ${ARGN})
endfunction()

# The libraries `item` (an entry of a link list) names: itself, or every
# word inside a generator expression that is a target or names a widget
# module, such as Qt6::Gui in $<LINK_ONLY:Qt6::Gui> or app_widgets in
# $<$<BOOL:1>:app_widgets>. The keywords of the expression are neither.
function(_talvo_link_items item out)
  if(item MATCHES "\\$<")
    string(REGEX MATCHALL "[A-Za-z0-9_.+/-]+(::[A-Za-z0-9_.+-]+)?" words "${item}")
    set(names)
    foreach(word IN LISTS words)
      if(TARGET "${word}" OR word MATCHES "${TALVO_WIDGET_MODULES_REGEX}")
        list(APPEND names "${word}")
      endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
  else()
    set(${out} "${item}" PARENT_SCOPE)
  endif()
endfunction()

# The files an imported target stands for, in every configuration it has.
function(_talvo_imported_files target out)
  set(files)
  get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
  set(properties IMPORTED_LOCATION IMPORTED_IMPLIB)
  foreach(config IN LISTS configs)
    string(TOUPPER "${config}" config)
    list(APPEND properties IMPORTED_LOCATION_${config} IMPORTED_IMPLIB_${config})
  endforeach()
  foreach(property IN LISTS properties)
    get_target_property(file ${target} ${property})
    if(file)
      list(APPEND files "${file}")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Sets `out` to the chain "a -> b -> Qt6::Widgets" by which `target` reaches
# a widget module, or to "" when it reaches none.
function(_talvo_find_widget_link target chain out)
  set(${out} "" PARENT_SCOPE)
  get_property(seen GLOBAL PROPERTY _TALVO_LINKS_SEEN)
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _TALVO_LINKS_SEEN ${target})
  if(target MATCHES "${TALVO_WIDGET_MODULES_REGEX}")
    set(${out} "${chain}" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(aliased ${target} ALIASED_TARGET)
  set(links)
  if(aliased)
    list(APPEND links ${aliased})
  else()
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    foreach(property INTERFACE_LINK_LIBRARIES INTERFACE_LINK_LIBRARIES_DIRECT)
      get_target_property(iface ${target} ${property})
      if(iface)
        list(APPEND links ${iface})
      endif()
    endforeach()
    if(imported)
      # An imported target may stand for a widget module under another name.
      _talvo_imported_files(${target} files)
      foreach(file IN LISTS files)
        if(file MATCHES "${TALVO_WIDGET_MODULES_REGEX}")
          set(${out} "${chain} (${file})" PARENT_SCOPE)
          return()
        endif()
      endforeach()
    endif()
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
  endif()
  # A widget module named by a raw linker option (-lQt6Widgets) counts too.
  foreach(property LINK_OPTIONS INTERFACE_LINK_OPTIONS)
    get_target_property(options ${target} ${property})
    foreach(option IN LISTS options)
      if(option MATCHES "${TALVO_WIDGET_MODULES_REGEX}")
        set(${out} "${chain} (link option ${option})" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  foreach(item IN LISTS links)
    _talvo_link_items("${item}" names)
    foreach(name IN LISTS names)
      _talvo_find_widget_link(${name} "${chain} -> ${name}" found)
      if(found)
        set(${out} "${found}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

function(_talvo_check_models)
  set(failures)
  foreach(model IN LISTS ARGN)
    set_property(GLOBAL PROPERTY _TALVO_LINKS_SEEN "")
    _talvo_find_widget_link(${model} "${model}" found)
    if(found)
      list(APPEND failures "  ${found}")
    endif()
  endforeach()
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "A model library links a widget module; move the code that needs it "
                        "to the folder's window library:\n${text}")
  endif()
endfunction()

function(talvo_check_model_libraries)
  get_property(models GLOBAL PROPERTY TALVO_MODEL_LIBRARIES)
  _talvo_check_models(${models})
endfunction()

# ---- The shared layer links no part ---------------------------------------

include(${CMAKE_CURRENT_LIST_DIR}/path_under.cmake)

# Every target declared in `dir` and the folders below it (the imported ones
# when a third argument IMPORTED_TARGETS is given).
function(_talvo_targets_under dir out)
  set(property BUILDSYSTEM_TARGETS)
  if(ARGV2)
    set(property ${ARGV2})
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY ${property})
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _talvo_targets_under("${subdir}" below ${property})
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# `dir` and every folder below it.
function(_talvo_directories_under dir out)
  set(dirs "${dir}")
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _talvo_directories_under("${subdir}" below)
    list(APPEND dirs ${below})
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# The arguments a link item or option `word` hands the compiler driver or the
# linker, one by one: LINKER:a,b and LINKER:SHELL:a b (each a linker
# argument), SHELL:a b, -Wl,a,b, and words a generator expression left
# separated by blanks. -Xlinker and its argument are two of them.
function(_talvo_link_arguments word out)
  set(shell FALSE)
  if(word MATCHES "^LINKER:SHELL:(.*)$")
    set(word "${CMAKE_MATCH_1}")
    set(shell TRUE)
  elseif(word MATCHES "^LINKER:(.*)$")
    string(REPLACE "," ";" arguments "${CMAKE_MATCH_1}")
    set(${out} "${arguments}" PARENT_SCOPE)
    return()
  elseif(word MATCHES "^SHELL:(.*)$")
    set(word "${CMAKE_MATCH_1}")
    set(shell TRUE)
  elseif(word MATCHES "[ \t]")
    set(shell TRUE)
  endif()
  if(shell)
    separate_arguments(words UNIX_COMMAND "${word}")
  else()
    set(words "${word}")
  endif()
  set(arguments)
  foreach(piece IN LISTS words)
    # -Wl,a,b hands the linker a and b.
    if(piece MATCHES "^-Wl,(.*)$")
      string(REPLACE "," ";" piece "${CMAKE_MATCH_1}")
    endif()
    list(APPEND arguments ${piece})
  endforeach()
  set(${out} "${arguments}" PARENT_SCOPE)
endfunction()

# Sets `out` to why the link item or option `word` brings in a library of the
# project outside the shared folder (a path of the source or build tree
# outside it, a path the link would read from whatever folder it runs in, or
# -l<name> of such a library) or binds a call to what a symbol of another
# names (--defsym), or to "".
function(_talvo_foreign_word word out)
  set(${out} "" PARENT_SCOPE)
  get_property(own_dirs GLOBAL PROPERTY _TALVO_SHARED_DIRS)
  get_property(names GLOBAL PROPERTY _TALVO_FOREIGN_NAMES)
  _talvo_link_arguments("${word}" pieces)
  foreach(piece IN LISTS pieces)
    # --defsym=a=b (also -defsym, or --defsym and a=b apart) makes the linker
    # define a as the address of b: a function the shared layer declares by
    # hand would be bound to a part's, no part linked nor named.
    if(piece MATCHES "^--?defsym(=|$)")
      set(${out} "${piece}, a symbol defined at link time as another's (the linker's --defsym)" PARENT_SCOPE)
      return()
    endif()
    # The file an option names: -l:file, -Lfolder, -Tscript, @file,
    # --option=file, --whole-archive, or the piece itself.
    string(REGEX REPLACE "^(-l:?|-L|-T|@|--library=:?|--library-path=|-(-whole-archive|-no-whole-archive)=?|--?[A-Za-z][-A-Za-z_]*=)" ""
           bare "${piece}")
    if(IS_ABSOLUTE "${bare}")
      cmake_path(NORMAL_PATH bare)
      talvo_path_under("${bare}" "${own_dirs}" own)
      talvo_path_under("${bare}" "${CMAKE_SOURCE_DIR};${CMAKE_BINARY_DIR}" in_tree)
      if(NOT own AND in_tree)
        set(${out} "${piece}, a file of the project outside the shared layer" PARENT_SCOPE)
        return()
      endif()
    elseif(bare MATCHES "/" AND NOT bare MATCHES "^-")
      # Read from the folder the link runs in, which is the folder of
      # whichever target links the library: any file of the tree.
      set(${out} "${piece}, a path the linker reads from the folder of whatever target links it" PARENT_SCOPE)
      return()
    elseif(piece MATCHES "^(-l:?)?[^-/][^/]*$")
      # -l<name>, -l:lib<name>.a, or a bare name the linker takes as -l<name>.
      string(REGEX REPLACE "^-l:?" "" name "${piece}")
      string(REGEX REPLACE "^lib" "" name "${name}")
      string(REGEX REPLACE "\\.(a|so[.0-9]*)$" "" name "${name}")
      if(name IN_LIST names)
        set(${out} "${piece}, the library ${name} of the project outside the shared layer" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# The generator expressions a library of the shared layer may name what it
# links with: each passes on the words written inside it (a target, a path, a
# link option), which the walk below reads, or is a condition. Any other
# ($<LOWER_CASE:...>, $<TARGET_PROPERTY:...>, $<GENEX_EVAL:...>, $<CONFIG>
# alone...) computes a name the walk never sees.
set(TALVO_READABLE_GENEX LINK_ONLY BUILD_INTERFACE INSTALL_INTERFACE TARGET_OBJECTS TARGET_FILE
    TARGET_LINKER_FILE LINK_LIBRARY LINK_GROUP BOOL NOT AND OR CONFIG PLATFORM_ID CXX_COMPILER_ID
    COMPILE_LANGUAGE LINK_LANGUAGE)

# Sets `out` to why the walk cannot read the link item `item` of a library of
# the shared layer word by word, or to "".
function(_talvo_unreadable_genex item out)
  set(${out} "" PARENT_SCOPE)
  if(NOT item MATCHES "\\$<")
    return()
  endif()
  # Text glued to an expression (stud$<...>, $<...>ents), or two expressions
  # side by side ($<1:stud>$<1:ents>), make a name that is whole only once
  # evaluated.
  if(item MATCHES "[^$<>:,; ]\\$<" OR item MATCHES ">[^$<>:,; ]" OR item MATCHES ">\\$<")
    set(${out} "text glued to a generator expression makes a name only its value shows" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "\\$<[^:>$]*[:>]?" heads "${item}")
  foreach(head IN LISTS heads)
    string(REGEX REPLACE "^\\$<" "" key "${head}")
    # "" opens a condition given by an expression; "0:" and "1:" are conditions.
    if(key STREQUAL "" OR key MATCHES "^[01]:$")
      continue()
    endif()
    string(REGEX REPLACE ":$" "" name "${key}")
    if(NOT key MATCHES ":$" OR NOT name IN_LIST TALVO_READABLE_GENEX)
      list(JOIN TALVO_READABLE_GENEX ", " readable)
      set(${out} "$<${key}...> is none of those the check reads: ${readable}, or a condition" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Appends to the global _TALVO_SHARED_OFFENCES each way `target` (reached by
# `chain`) links a library of the project outside the shared folder, and to
# _TALVO_SHARED_UNREADABLE each generator expression of a library of the
# shared layer that the walk cannot read.
function(_talvo_walk_shared_links target chain)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    _talvo_walk_shared_links(${aliased} "${chain} (${aliased})")
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  get_target_property(type ${target} TYPE)
  get_property(shared_imported GLOBAL PROPERTY _TALVO_SHARED_IMPORTED)
  set(own_target TRUE)
  if(imported AND NOT target IN_LIST shared_imported)
    set(own_target FALSE)
    # An imported target the shared folder sees is its own, one of the
    # folders above it (the packages the project finds), or one a folder
    # beside it made GLOBAL: a part's, whose links and files are the part's
    # to name however it likes, out of the walk's reach.
    get_property(beside GLOBAL PROPERTY _TALVO_FOREIGN_IMPORTED)
    list(FIND beside "${target}" at)
    if(at GREATER_EQUAL 0)
      math(EXPR at "${at} + 1")
      list(GET beside ${at} dir)
      set_property(GLOBAL APPEND PROPERTY _TALVO_SHARED_OFFENCES
                   "  ${chain} (an imported target declared in ${dir}, outside the shared layer)")
      return()
    endif()
  endif()
  if(NOT imported)
    get_target_property(dir ${target} SOURCE_DIR)
    get_property(own_dirs GLOBAL PROPERTY _TALVO_SHARED_DIRS)
    list(GET own_dirs 0 folder)
    talvo_path_under("${dir}" "${folder}" own)
    if(NOT own)
      set_property(GLOBAL APPEND PROPERTY _TALVO_SHARED_OFFENCES "  ${chain}")
      return()
    endif()
  endif()
  # Each library of the shared layer (and each outside one) is walked once:
  # a link it makes is reported once, not again through every library that
  # links it.
  get_property(seen GLOBAL PROPERTY _TALVO_LINKS_SEEN)
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _TALVO_LINKS_SEEN ${target})
  if(imported)
    _talvo_imported_files(${target} files)
    foreach(file IN LISTS files)
      _talvo_foreign_word("${file}" why)
      if(why)
        set_property(GLOBAL APPEND PROPERTY _TALVO_SHARED_OFFENCES "  ${chain} (${why})")
      endif()
    endforeach()
  endif()
  set(items)
  set(properties INTERFACE_LINK_LIBRARIES INTERFACE_LINK_LIBRARIES_DIRECT INTERFACE_LINK_OPTIONS
                 INTERFACE_SOURCES INTERFACE_LINK_DIRECTORIES)
  if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND properties LINK_LIBRARIES LINK_OPTIONS STATIC_LIBRARY_OPTIONS SOURCES LINK_DIRECTORIES)
  endif()
  foreach(property IN LISTS properties)
    get_target_property(values ${target} ${property})
    if(NOT values)
      continue()
    endif()
    if(own_target)
      foreach(value IN LISTS values)
        _talvo_unreadable_genex("${value}" why)
        if(why)
          set_property(GLOBAL APPEND PROPERTY _TALVO_SHARED_UNREADABLE "  ${chain}: ${property} ${value} (${why})")
        endif()
      endforeach()
    endif()
    if(property STREQUAL "SOURCES")
      # A source given by a relative path is read from the target's folder.
      get_target_property(dir ${target} SOURCE_DIR)
      foreach(value IN LISTS values)
        if(NOT value MATCHES "\\$<" AND NOT IS_ABSOLUTE "${value}")
          set(value "${dir}/${value}")
        endif()
        list(APPEND items "${value}")
      endforeach()
    else()
      list(APPEND items ${values})
    endif()
  endforeach()
  foreach(item IN LISTS items)
    # Every word of a generator expression counts ($<TARGET_OBJECTS:x>,
    # $<TARGET_FILE:x>, $<LINK_ONLY:x>, a path inside a condition).
    if(item MATCHES "\\$<")
      string(REGEX MATCHALL "[^$<>:,;]+(::[^$<>:,;]+)?" words "${item}")
    else()
      set(words "${item}")
    endif()
    foreach(word IN LISTS words)
      if(TARGET "${word}")
        _talvo_walk_shared_links("${word}" "${chain} -> ${word}")
      else()
        _talvo_foreign_word("${word}" why)
        if(why)
          set_property(GLOBAL APPEND PROPERTY _TALVO_SHARED_OFFENCES "  ${chain} (${why})")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# Stops the configuration when a library declared under `folder` (the shared
# layer) links, by any way the walk above reads, a library of the project
# declared outside it.
function(talvo_check_shared_layer_links folder)
  cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" NORMALIZE)
  get_property(binary DIRECTORY "${folder}" PROPERTY BINARY_DIR)
  set_property(GLOBAL PROPERTY _TALVO_SHARED_DIRS "${folder}" "${binary}")
  _talvo_targets_under("${folder}" own_targets)
  _talvo_targets_under("${folder}" own_imported IMPORTED_TARGETS)
  set_property(GLOBAL PROPERTY _TALVO_SHARED_IMPORTED ${own_imported})
  # The imported targets declared neither under the shared folder nor in a
  # folder above it, each followed by its folder.
  set(above)
  set(dir "${folder}")
  while(NOT dir STREQUAL CMAKE_SOURCE_DIR)
    get_property(dir DIRECTORY "${dir}" PROPERTY PARENT_DIRECTORY)
    if(dir STREQUAL "")
      break()
    endif()
    list(APPEND above "${dir}")
  endwhile()
  _talvo_directories_under("${CMAKE_SOURCE_DIR}" all_dirs)
  set(beside)
  foreach(dir IN LISTS all_dirs)
    talvo_path_under("${dir}" "${folder}" under)
    if(under OR dir IN_LIST above)
      continue()
    endif()
    get_property(declared DIRECTORY "${dir}" PROPERTY IMPORTED_TARGETS)
    foreach(target IN LISTS declared)
      list(APPEND beside "${target}" "${dir}")
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY _TALVO_FOREIGN_IMPORTED ${beside})
  _talvo_targets_under("${CMAKE_SOURCE_DIR}" all_targets)
  set(shared)
  set(foreign_names)
  foreach(target IN LISTS all_targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      continue()
    endif()
    if(target IN_LIST own_targets)
      list(APPEND shared ${target})
    else()
      get_target_property(name ${target} OUTPUT_NAME)
      if(NOT name)
        set(name ${target})
      endif()
      list(APPEND foreign_names ${name})
    endif()
  endforeach()
  if(NOT shared)
    message(FATAL_ERROR "${folder} declares no library: the shared layer's link check would read nothing")
  endif()
  set_property(GLOBAL PROPERTY _TALVO_FOREIGN_NAMES ${foreign_names})
  set_property(GLOBAL PROPERTY _TALVO_SHARED_OFFENCES "")
  set_property(GLOBAL PROPERTY _TALVO_SHARED_UNREADABLE "")
  set_property(GLOBAL PROPERTY _TALVO_LINKS_SEEN "")
  foreach(library IN LISTS shared)
    _talvo_walk_shared_links(${library} ${library})
  endforeach()
  get_property(offences GLOBAL PROPERTY _TALVO_SHARED_OFFENCES)
  get_property(unreadable GLOBAL PROPERTY _TALVO_SHARED_UNREADABLE)
  set(text "")
  if(unreadable)
    list(REMOVE_DUPLICATES unreadable)
    list(JOIN unreadable "\n" unreadable)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE shown)
    string(CONCAT text "The shared layer (${shown}/) names what it links or takes in through a generator "
                       "expression the check cannot read, which may name a library declared outside it:\n"
                       "${unreadable}\nName the library itself, or use one of the expressions listed.\n")
  endif()
  if(offences)
    list(REMOVE_DUPLICATES offences)
    list(JOIN offences "\n" offences_text)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE shown)
    message(FATAL_ERROR "${text}" "The shared layer (${shown}/) links a library declared outside it (a part's, a "
                        "tool's or a test's); it stands under every part and may link only its own "
                        "libraries and outside ones:\n${offences_text}\nKeep the code that needs the part in the "
                        "part, or let the shared layer call it through an interface of its own that "
                        "program/ fills in, as the main window's interface is filled in.")
  elseif(text)
    message(FATAL_ERROR "${text}")
  endif()
endfunction()
