fuzz_target(channel_settings SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/channel_settings.cpp LIBS kits_channel)
