fuzz_target(layout_json SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/layout_json.cpp LIBS ext_gui)
target_sources(fuzz_layout_json PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/FuzzGL.cpp)
