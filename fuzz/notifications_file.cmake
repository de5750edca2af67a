fuzz_target(notifications_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/notifications_file.cpp LIBS host)
