ksv_fuzz(loadboard SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/loadboard.cpp LIBS vorlen)
