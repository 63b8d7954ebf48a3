ksv_fuzz(mdloader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mdloader.cpp LIBS vorlen)
