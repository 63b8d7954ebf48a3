ksv_fuzz(scriptfile SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scriptfile.cpp LIBS vorlen)
