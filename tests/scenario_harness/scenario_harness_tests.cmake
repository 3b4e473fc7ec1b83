# The tests of what the DOSBox and FreeDOS suites share (script, transcript, screen comparison,
# drive checks). Included from tests/CMakeLists.txt.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME dos_suites.shared_harness
    COMMAND ${Python3_EXECUTABLE} -m unittest discover -s scenario_harness/unit -t .
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..)
  set_tests_properties(dos_suites.shared_harness PROPERTIES LABELS "dosbox;freedos" TIMEOUT 60)
endif()
