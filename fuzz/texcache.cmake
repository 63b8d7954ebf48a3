ksv_fuzz(texcache SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texcache.cpp LIBS vorlen)
