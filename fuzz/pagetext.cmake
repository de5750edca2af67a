fuzz_target(pagetext SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/pagetext.cpp LIBS game)
