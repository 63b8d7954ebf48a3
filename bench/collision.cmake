ksv_bench(bench_collision SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/collision_bench.cpp LIBS vorlen)
