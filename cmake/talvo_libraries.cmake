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
