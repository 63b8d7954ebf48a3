ksv_bench(bench_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp LIBS vorlen)

# A plain program for bench/render_ipp.sh to run under callgrind: instructions per pixel per map.
add_executable(render_ipp ${CMAKE_CURRENT_SOURCE_DIR}/render_ipp.cpp)
target_link_libraries(render_ipp PRIVATE ksvsample vorlen_internals vorlen)
