ksv_fuzz(rts SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rts.cpp LIBS kestrava)
