ksv_bench(bench_mapview SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mapview_bench.cpp LIBS vorlen)
