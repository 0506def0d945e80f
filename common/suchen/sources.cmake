# The free search: window, condition builder, search run and result list.
target_sources(ZyPers PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/personpicker.h
  ${CMAKE_CURRENT_SOURCE_DIR}/suchen/suchen.h
  ${CMAKE_CURRENT_SOURCE_DIR}/suchen/suchbedingung.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/suchen/frmSuchen.h
  ${CMAKE_CURRENT_SOURCE_DIR}/suchen/frmSuchen.cpp
)
