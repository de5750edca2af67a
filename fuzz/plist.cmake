fuzz_target(plist SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/plist.cpp LIBS engine)
# Just past the tags an XML list may hold (too large for the tree and for libFuzzer's inputs).
string(REPEAT "<" 1048577 tags)
file(WRITE ${FUZZ_GENERATED_SEEDS}/plist/too_many_tags.xml "${tags}")
