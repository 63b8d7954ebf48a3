ksv_fuzz(voxeldraw SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/voxeldraw.cpp LIBS vorlen)
