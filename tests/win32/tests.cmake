# The Windows runner's tests: Quorvel.exe under Wine and Xvfb, in one throwaway
# Wine prefix that a setup test creates and a cleanup test removes. The cases
# share the prefix and run one after another.
find_program(QUORVEL_WINE wine)
find_program(QUORVEL_WINESERVER wineserver)
find_program(QUORVEL_XVFB Xvfb)
if(NOT QUORVEL_WINE OR NOT QUORVEL_WINESERVER OR NOT QUORVEL_XVFB)
  message(STATUS "Wine or Xvfb not found: the Windows runner tests are not registered")
  return()
endif()

set(quorvel_wine_script "${CMAKE_CURRENT_LIST_DIR}/wine_case.sh")
set(quorvel_wine_state "${CMAKE_BINARY_DIR}/runner/win32/wine-tests")

add_test(NAME runner_win32.setup
  COMMAND bash "${quorvel_wine_script}" setup "${quorvel_wine_state}"
          "${QUORVEL_WINDOWS_BUNDLE_DIR}" "${QUORVEL_WINDOWS_TOOLS_DIR}")
add_test(NAME runner_win32.cleanup
  COMMAND bash "${quorvel_wine_script}" cleanup "${quorvel_wine_state}")
set_tests_properties(runner_win32.setup PROPERTIES FIXTURES_SETUP runner_win32)
set_tests_properties(runner_win32.cleanup PROPERTIES FIXTURES_CLEANUP runner_win32)

set(quorvel_wine_tests runner_win32.setup runner_win32.cleanup)
foreach(case geometry first_frame second_start theme arguments no_view resources console)
  add_test(NAME runner_win32.${case}
    COMMAND bash "${quorvel_wine_script}" run "${quorvel_wine_state}" ${case})
  set_tests_properties(runner_win32.${case} PROPERTIES FIXTURES_REQUIRED runner_win32)
  list(APPEND quorvel_wine_tests runner_win32.${case})
endforeach()

set_tests_properties(${quorvel_wine_tests} PROPERTIES
  LABELS integration
  RESOURCE_LOCK runner_win32_wine_prefix
  TIMEOUT 180)
