fuzz_target(tmx SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tmx.cpp LIBS engine)
target_sources(fuzz_tmx PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/FuzzGL.cpp)
