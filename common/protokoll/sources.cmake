# Process log, dialling, e-mail, post-code lookup and the small text windows.
target_sources(ZyPers PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/protokoll/protokoll.h
  ${CMAKE_CURRENT_SOURCE_DIR}/protokoll/servicewindows.h
  ${CMAKE_CURRENT_SOURCE_DIR}/protokoll/support.h
  ${CMAKE_CURRENT_SOURCE_DIR}/protokoll/protokoll.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/protokoll/telefon.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/protokoll/ortausplz.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/protokoll/textwindows.cpp
)
