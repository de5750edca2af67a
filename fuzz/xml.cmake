fuzz_target(xml SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/xml.cpp LIBS engine)
