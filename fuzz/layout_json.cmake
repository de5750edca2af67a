fuzz_target(layout_json SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/layout_json.cpp LIBS ext_gui)
