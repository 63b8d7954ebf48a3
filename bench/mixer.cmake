ksv_bench(bench_mixer SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mixer_bench.cpp LIBS audio)
