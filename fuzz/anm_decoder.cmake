ksv_fuzz(anm_decoder SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/anm_decoder.cpp LIBS control)
