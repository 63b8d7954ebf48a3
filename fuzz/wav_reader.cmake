ksv_fuzz(wav_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wav_reader.cpp LIBS audio)
