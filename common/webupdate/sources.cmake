# The online update check.
target_sources(ZyPers PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/webupdate/webupdate.h
  ${CMAKE_CURRENT_SOURCE_DIR}/webupdate/webupdate.cpp
)
