fuzz_target(update_package SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/update_package.cpp LIBS game)
