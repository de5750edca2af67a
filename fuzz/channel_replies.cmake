fuzz_target(channel_replies SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/channel_replies.cpp LIBS kits_channel)
