fuzz_target(user_folder_key SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/user_folder_key.cpp LIBS engine)
