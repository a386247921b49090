# The Qt desktop application: the widgets and Qt services in tg_app (so the
# tests can link them), and the tintaglow executable around main.cpp.
find_package(Qt6 REQUIRED COMPONENTS Widgets Concurrent)

file(GLOB TG_APP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt/*.cpp)
list(REMOVE_ITEM TG_APP_SOURCES ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
# The panel resources (Qt Designer layouts), compiled by uic.
file(GLOB TG_APP_PANELS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/panels/*.ui)

add_library(tg_app STATIC ${TG_APP_SOURCES} ${TG_APP_PANELS})
set_target_properties(tg_app PROPERTIES AUTOMOC ON AUTOUIC ON
  AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_LIST_DIR}/panels)
target_include_directories(tg_app PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The effects and the application controller are configured after this
# folder; the generator expressions are resolved once every target is known.
target_link_libraries(tg_app PUBLIC tg_platform tg_image Qt6::Widgets Qt6::Concurrent
  $<TARGET_NAME_IF_EXISTS:tg_effects> $<TARGET_NAME_IF_EXISTS:tg_document>)
tg_target_warnings(tg_app)

add_executable(tintaglow ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
set_target_properties(tintaglow PROPERTIES AUTOMOC ON AUTOUIC ON)
target_link_libraries(tintaglow PRIVATE tg_app)
tg_target_warnings(tintaglow)

install(TARGETS tintaglow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tintaglow.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon is generated into the resource folder; installed when present.
install(FILES ${TG_RESOURCE_DIR}/icons/tintaglow.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps OPTIONAL)
foreach(size 16 32 48 64 128)
  install(FILES ${TG_RESOURCE_DIR}/icons/tintaglow-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tintaglow.png OPTIONAL)
endforeach()
