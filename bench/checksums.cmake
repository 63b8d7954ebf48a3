ksv_bench(bench_checksums SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/checksums_bench.cpp LIBS vorlen)
