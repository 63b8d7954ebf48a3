if(TARGET ksvgamesim)
  ksv_bench(bench_tick SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tick_bench.cpp LIBS ksvgamesim)
endif()
