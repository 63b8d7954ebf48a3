ksv_fuzz(blockstream SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/blockstream.cpp LIBS vorlen)
