# The greenhouse controller's computation: state, labels, fuzzification,
# rule activation, the input and tab logic the window calls and the drawing
# geometry it paints from.
target_sources(greenhouse_controller_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drawing_geometry.h
  ${CMAKE_CURRENT_LIST_DIR}/drawing_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/estado_invernadero.h
  ${CMAKE_CURRENT_LIST_DIR}/etiquetas_entrada.h
  ${CMAKE_CURRENT_LIST_DIR}/etiquetas_entrada.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fuzzificacion.h
  ${CMAKE_CURRENT_LIST_DIR}/fuzzificacion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/activacion_reglas.h
  ${CMAKE_CURRENT_LIST_DIR}/activacion_reglas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consecuentes.h
  ${CMAKE_CURRENT_LIST_DIR}/consecuentes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entradas_invernadero.h
  ${CMAKE_CURRENT_LIST_DIR}/entradas_invernadero.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controlador_invernadero.h
  ${CMAKE_CURRENT_LIST_DIR}/controlador_invernadero.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texto_numero.h
  ${CMAKE_CURRENT_LIST_DIR}/texto_numero.cpp
)
