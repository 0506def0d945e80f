# Qt stand-ins of the bound controls of the windows (text boxes, combos, date picker, check box).
target_sources(ZyPlatform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/binding.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/binding.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zylistmodel.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zylistmodel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zytextbox.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zytextbox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zycombobox.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zycombobox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zydatepicker.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zydatepicker.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zycheckbox.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zycheckbox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zybuttonlineedit.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zybuttonlineedit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zygridlist.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zygridlist.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zygantt.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zygantt.cpp
)
target_sources(ZyPlatform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zyscheduler.h
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/zyscheduler.cpp
)
