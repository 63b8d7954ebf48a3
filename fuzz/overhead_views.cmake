ksv_fuzz(overhead_views SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/overhead_views.cpp LIBS vorlen)
