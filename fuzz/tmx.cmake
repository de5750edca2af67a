fuzz_target(tmx SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tmx.cpp LIBS engine)
