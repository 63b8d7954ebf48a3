ksv_fuzz(config_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/config_reader.cpp LIBS control)
