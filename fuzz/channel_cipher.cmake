fuzz_target(channel_cipher SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/channel_cipher.cpp LIBS kits_channel kit_fake)
