fuzz_target(publisher_adverts SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/publisher_adverts.cpp LIBS kits_publisher)
