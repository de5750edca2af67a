fuzz_target(image_tga SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/image_tga.cpp LIBS engine)
