fuzz_target(particle_description SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/particle_description.cpp LIBS engine)
