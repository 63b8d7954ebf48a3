ksv_bench(bench_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp LIBS vorlen)

# A plain program for bench/render_ipp.sh to run under callgrind: instructions per pixel per map.
add_executable(render_ipp ${CMAKE_CURRENT_SOURCE_DIR}/render_ipp.cpp)
target_link_libraries(render_ipp PRIVATE ksvsample vorlen_internals vorlen)

# Frame hashes from many viewpoints, for bench/render_samepixels.sh to compare two builds.
add_executable(render_viewhashes ${CMAKE_CURRENT_SOURCE_DIR}/render_viewhashes.cpp)
target_link_libraries(render_viewhashes PRIVATE ksvsample vorlen_internals vorlen)
