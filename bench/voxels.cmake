ksv_bench(bench_voxels SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/voxels_bench.cpp LIBS vorlen)
