# Unit tests of the built-in assets, included by tests/unit/CMakeLists.txt.
add_executable(assets_test "${CMAKE_CURRENT_LIST_DIR}/assets_test.cpp")
target_link_libraries(assets_test PRIVATE assets GTest::gtest_main)
add_test(NAME assets COMMAND assets_test --gtest_filter=-AssetsBake.*)
set_tests_properties(assets PROPERTIES LABELS unit)

# Runs the baker twice and compares both outputs with each other and with the embedded
# blob; only where the baker can run on the machine that runs the tests.
if(NOT CMAKE_CROSSCOMPILING AND (TARGET assets_bake OR TOLLENVARINE_BAKE_EXECUTABLE))
  if(TOLLENVARINE_BAKE_EXECUTABLE)
    set(tvBakePath "${TOLLENVARINE_BAKE_EXECUTABLE}")
  else()
    set(tvBakePath "$<TARGET_FILE:assets_bake>")
  endif()
  target_compile_definitions(assets_test PRIVATE "TOLLENVARINE_BAKE_PATH=\"${tvBakePath}\"")
  add_test(NAME assets_bake_deterministic COMMAND assets_test --gtest_filter=AssetsBake.*)
  set_tests_properties(assets_bake_deterministic PROPERTIES LABELS unit TIMEOUT 300)
endif()
