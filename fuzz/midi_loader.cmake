ksv_fuzz(midi_loader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/midi_loader.cpp LIBS audio)
