ksv_fuzz(kvxreader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kvxreader.cpp LIBS vorlen)
