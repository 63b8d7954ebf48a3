ksv_fuzz(grpreader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/grpreader.cpp LIBS vorlen)
