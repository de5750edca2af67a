fuzz_target(ttf_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/ttf_text.cpp LIBS engine)
