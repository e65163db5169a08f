# Speed of the plotting paths on the headless back end (Google Benchmark):
#   plot_benchmark [--benchmark_min_time=2]
find_package(benchmark REQUIRED)
add_executable(plot_benchmark ${CMAKE_SOURCE_DIR}/tests/bench/plot_benchmark.cpp)
target_link_libraries(plot_benchmark PRIVATE kurvomat_core kurvomat_fakes benchmark::benchmark)
