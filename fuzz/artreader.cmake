ksv_fuzz(artreader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/artreader.cpp LIBS vorlen)
