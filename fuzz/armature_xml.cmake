fuzz_target(armature_xml SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/armature_xml.cpp LIBS ext_armature)
target_sources(fuzz_armature_xml PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/armature_reading.cpp)
