ksv_bench(bench_tessarel SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tessarel_bench.cpp LIBS PkgConfig::SDL)
