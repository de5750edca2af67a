fuzz_target(zip SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zip.cpp LIBS engine)
