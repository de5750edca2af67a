fuzz_target(tcp_frames SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tcp_frames.cpp LIBS game)
