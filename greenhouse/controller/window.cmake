# The greenhouse window, its help window and the picture boxes they paint in.
target_sources(greenhouse_controller PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/picture_box.h
  ${CMAKE_CURRENT_LIST_DIR}/picture_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/greenhouse_stages.h
  ${CMAKE_CURRENT_LIST_DIR}/form4_controls.h
  ${CMAKE_CURRENT_LIST_DIR}/form4.h
  ${CMAKE_CURRENT_LIST_DIR}/form4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form4_parts.h
  ${CMAKE_CURRENT_LIST_DIR}/form4_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form4_panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form4_handlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form4_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form4_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form6.h
  ${CMAKE_CURRENT_LIST_DIR}/form6.cpp
)
# The help window's texts, compiled in.
file(GLOB _greenhouse_help_texts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/help_texts/*.txt)
qt_add_resources(greenhouse_controller greenhouse_help_texts
  PREFIX /greenhouse_help
  BASE ${CMAKE_CURRENT_LIST_DIR}/help_texts
  FILES ${_greenhouse_help_texts})
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/help_pictures ${CMAKE_CURRENT_BINARY_DIR}/help_pictures)
