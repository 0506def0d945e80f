# The catalogue pickers of banks, occupations, tax offices and municipalities.
target_sources(ZyPers PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/katalog/katalog.h
  ${CMAKE_CURRENT_SOURCE_DIR}/katalog/katalog.cpp
)
