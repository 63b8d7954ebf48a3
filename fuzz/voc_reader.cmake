ksv_fuzz(voc_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/voc_reader.cpp LIBS audio)
