fuzz_target(base_text_forms SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/base_text_forms.cpp LIBS engine)
