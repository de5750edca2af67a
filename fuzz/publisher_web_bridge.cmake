fuzz_target(publisher_web_bridge SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/publisher_web_bridge.cpp LIBS kits_publisher)
