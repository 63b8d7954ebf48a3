ksv_fuzz(zipreader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/zipreader.cpp LIBS vorlen)
