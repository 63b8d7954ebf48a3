ksv_fuzz(mmulti_datagram SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mmulti_datagram.cpp LIBS vorlen)
