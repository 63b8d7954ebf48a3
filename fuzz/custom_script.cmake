ksv_fuzz(custom_script SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/custom_script.cpp LIBS kestrava)
