fuzz_target(fnt SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fnt.cpp LIBS engine)
