# build/softextended_bench: SoftExtended's inner step and functions (header only, over Boost).
find_package(Boost 1.74 REQUIRED)
add_executable(softextended_bench softextended_bench.cpp)
target_include_directories(softextended_bench PRIVATE ${PROJECT_SOURCE_DIR}/model)
target_link_libraries(softextended_bench PRIVATE Boost::headers quavelin_bench_main)
