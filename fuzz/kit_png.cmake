fuzz_target(kit_png SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/kit_png.cpp LIBS host_ui)
