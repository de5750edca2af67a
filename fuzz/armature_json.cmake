fuzz_target(armature_json SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/armature_json.cpp LIBS ext_armature)
target_sources(fuzz_armature_json PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/armature_reading.cpp)
