ksv_fuzz(defsparser SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/defsparser.cpp LIBS vorlen)
