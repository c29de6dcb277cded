# The greenhouse controller's computation: state, labels, fuzzification,
# rule activation and the input and tab logic the window calls.
target_sources(greenhouse_controller PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/estado_invernadero.h
  ${CMAKE_CURRENT_LIST_DIR}/estado_invernadero.cpp
)
