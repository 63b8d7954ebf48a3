ksv_fuzz(kplib SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kplib.cpp LIBS vorlen)
