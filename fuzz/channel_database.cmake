fuzz_target(channel_database SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/channel_database.cpp LIBS kits_channel)
