fuzz_target(particle_description SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/particle_description.cpp LIBS engine)
target_sources(fuzz_particle_description PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/FuzzGL.cpp)
