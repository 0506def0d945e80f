# Period prompt and record-range dialog.
target_sources(ZyPers PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/zeitraum/zeitraum.h
  ${CMAKE_CURRENT_SOURCE_DIR}/zeitraum/zeitraum.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/zeitraum/datensatz.h
  ${CMAKE_CURRENT_SOURCE_DIR}/zeitraum/datensatz.cpp
)
