# The calendar picker.
target_sources(ZyPers PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/kalender/kalender.h
  ${CMAKE_CURRENT_SOURCE_DIR}/kalender/kalender.cpp
)
