fuzz_target(image_decode SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/image_decode.cpp LIBS engine)
