fuzz_target(sound_decode SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sound_decode.cpp LIBS audio)
