fuzz_target(publisher_replies SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/publisher_replies.cpp LIBS kits_publisher)
