fuzz_target(pagetext SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/pagetext.cpp LIBS game)
target_sources(fuzz_pagetext PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/FuzzGL.cpp)
