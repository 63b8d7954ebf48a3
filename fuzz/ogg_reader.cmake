ksv_fuzz(ogg_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ogg_reader.cpp LIBS audio)
