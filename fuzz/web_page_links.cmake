fuzz_target(web_page_links SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/web_page_links.cpp LIBS host_ui)
# A link value that never closes, as long as the scan reads: a matcher that recursed per byte
# overflowed the stack on it.
string(REPEAT "x" 65527 unclosed)
file(WRITE ${FUZZ_GENERATED_SEEDS}/web_page_links/unclosed_link.html "<a href=\"${unclosed}")
