ksv_fuzz(voxloader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/voxloader.cpp LIBS vorlen)
