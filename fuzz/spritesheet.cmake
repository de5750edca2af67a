fuzz_target(spritesheet SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/spritesheet.cpp LIBS engine)
