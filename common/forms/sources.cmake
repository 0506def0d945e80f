# The data-bound form framework: fill a window from a row, collect its changes, clear it.
target_sources(ZyPers PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/formchanges.h
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/formchanges.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/formframework.h
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/formframework.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/griddatacontrol.h
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/griddatacontrol.cpp
)
