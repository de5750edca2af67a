fuzz_target(plist SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/plist.cpp LIBS engine)
