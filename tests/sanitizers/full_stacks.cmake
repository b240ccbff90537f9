# Read by ctest after the discovered tests of the sanitizer tree. Allocations
# are recorded with the quick frame-pointer unwinder, which stops at the first
# frame of a library built without frame pointers. The tests that end with a
# Qt Quick window left in the pixmap cache need the whole stack of each
# allocation, so that the suppressions in lsan.supp find Qt's frames in it.
foreach(test IN LISTS quorvel_integration_tests_TESTS)
  if(test MATCHES "^OptionalUpdateTest\\.")
    set_tests_properties("${test}" PROPERTIES
      ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
  endif()
endforeach()
