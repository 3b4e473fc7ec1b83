# FreeDOS end-to-end tests: SYSSWAP.COM on a FreeDOS PC in QEMU (a real kernel and COMMAND.COM,
# restarts through the BIOS), its screens read from video memory and compared with what
# sysswap-headless prints for the same script, its disks read back with mtools. Included from
# tests/CMakeLists.txt. All tests carry the label "freedos"; each scenario is a test of its own.
# Without the FreeDOS image ($SYSSWAP_FREEDOS_IMAGE, else ../shared/freedos/freedos.img from
# the project's root), QEMU or mtools they are skipped (exit 77); with CI set they fail instead.

find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "FreeDOS tests: no Python 3, not registered")
  return()
endif()

set(_freedos_dir ${CMAKE_CURRENT_LIST_DIR})
# The harness's own tests: what it reads from the monitor, its keys, steps and scenario files.
add_test(NAME freedos.harness
  COMMAND ${Python3_EXECUTABLE} -m unittest discover -s unit -t .
  WORKING_DIRECTORY ${_freedos_dir})
set_tests_properties(freedos.harness PROPERTIES LABELS freedos TIMEOUT 60)

if(NOT TARGET sysswap-headless)
  message(STATUS "FreeDOS tests: no sysswap-headless target, scenarios not registered")
  return()
endif()

# The images of platform/dos's sysswap_com and stacker_com targets, and tests/dos's launch_com.
set(_freedos_runner ${Python3_EXECUTABLE} ${_freedos_dir}/run_scenarios.py
  --sysswap-com ${CMAKE_BINARY_DIR}/platform/dos/SYSSWAP.COM
  --stacker-com ${CMAKE_BINARY_DIR}/platform/dos/STACKER.COM
  --headless $<TARGET_FILE:sysswap-headless>
  --launch-com ${CMAKE_BINARY_DIR}/tests/dos/LAUNCH.COM)
file(GLOB _freedos_scenarios CONFIGURE_DEPENDS ${_freedos_dir}/scenarios/*.ini)
foreach(_scenario ${_freedos_scenarios})
  get_filename_component(_name ${_scenario} NAME_WE)
  add_test(NAME freedos.${_name}
    COMMAND ${_freedos_runner} --work ${CMAKE_BINARY_DIR}/tests/freedos-runs ${_name})
  set_tests_properties(freedos.${_name} PROPERTIES
    LABELS freedos SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
