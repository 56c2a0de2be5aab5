# SoftExtended stands alone: a header over Boost, held against this machine's x87.
find_package(Boost 1.74 REQUIRED)
quavelin_add_test(softextended_tests SOURCES softextended_test.cpp LIBS Boost::headers)
target_include_directories(softextended_tests PRIVATE ${PROJECT_SOURCE_DIR}/model)
