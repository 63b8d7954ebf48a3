ksv_fuzz(editor_config SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/editor_config.cpp LIBS vorleneditor)
