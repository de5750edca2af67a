fuzz_target(image_pvr SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/image_pvr.cpp LIBS engine)
