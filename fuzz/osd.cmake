ksv_fuzz(osd SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/osd.cpp LIBS vorlen)
