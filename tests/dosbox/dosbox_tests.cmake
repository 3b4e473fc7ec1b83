# DOSBox end-to-end tests: SYSSWAP.COM driven in DOSBox under Xvfb as a person would, its
# screens read back cell by cell and compared with what sysswap-headless prints for the same
# script. Included from tests/CMakeLists.txt. All tests carry the label "dosbox"; those that
# need DOSBox, Xvfb and xdotool are skipped (exit 77) where one is missing.
#
# The DOS images come from the sysswap_com and stacker_com targets of platform/dos; point
# SYSSWAP_DOSBOX_SYSSWAP_COM / SYSSWAP_DOSBOX_STACKER_COM elsewhere to test other images.

find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "DOSBox tests: no Python 3, not registered")
  return()
endif()

set(_dosbox_dir ${CMAKE_CURRENT_LIST_DIR})
if(DEFINED SYSSWAP_DOS_COM)
  set(_dosbox_default_com ${SYSSWAP_DOS_COM})
  set(_dosbox_default_stacker ${SYSSWAP_STACKER_COM})
else()
  set(_dosbox_default_com ${CMAKE_BINARY_DIR}/platform/dos/SYSSWAP.COM)
  set(_dosbox_default_stacker ${CMAKE_BINARY_DIR}/platform/dos/STACKER.COM)
endif()
set(SYSSWAP_DOSBOX_SYSSWAP_COM ${_dosbox_default_com} CACHE FILEPATH
    "SYSSWAP.COM that the DOSBox tests run")
set(SYSSWAP_DOSBOX_STACKER_COM ${_dosbox_default_stacker} CACHE FILEPATH
    "The stand-in STACKER.COM that the DOSBox tests put on the fixture drive")

# The harness's own tests: reading screenshots, scripts, transcripts and scenario files.
add_test(NAME dosbox.harness
  COMMAND ${Python3_EXECUTABLE} -m unittest discover -s unit -t .
  WORKING_DIRECTORY ${_dosbox_dir})
# The harness against a real DOSBox, without SYSSWAP.COM.
add_test(NAME dosbox.screen_reading
  COMMAND ${Python3_EXECUTABLE} ${_dosbox_dir}/unit/dosbox_screen_test.py)
set_tests_properties(dosbox.harness dosbox.screen_reading PROPERTIES
  LABELS dosbox SKIP_RETURN_CODE 77 TIMEOUT 180)

if(NOT TARGET sysswap-headless)
  message(STATUS "DOSBox tests: no sysswap-headless target, scenarios not registered")
  return()
endif()

set(_dosbox_runner ${Python3_EXECUTABLE} ${_dosbox_dir}/run_scenarios.py
  --sysswap-com ${SYSSWAP_DOSBOX_SYSSWAP_COM} --stacker-com ${SYSSWAP_DOSBOX_STACKER_COM}
  --headless $<TARGET_FILE:sysswap-headless>)
file(GLOB _dosbox_scenarios CONFIGURE_DEPENDS ${_dosbox_dir}/scenarios/*.ini)
foreach(_scenario ${_dosbox_scenarios})
  get_filename_component(_name ${_scenario} NAME_WE)
  add_test(NAME dosbox.${_name}
    COMMAND ${_dosbox_runner} --work ${CMAKE_BINARY_DIR}/tests/dosbox-runs ${_name})
  set_tests_properties(dosbox.${_name} PROPERTIES
    LABELS dosbox SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()

# cmake --build <build> --target dosbox_readme_image: the menu screenshot for the README.
add_custom_target(dosbox_readme_image
  COMMAND ${_dosbox_runner} --readme-image typical_cold_restart
  COMMENT "Taking the README's menu screenshot in DOSBox"
  VERBATIM)
foreach(_target sysswap-headless sysswap_com stacker_com)
  if(TARGET ${_target})
    add_dependencies(dosbox_readme_image ${_target})
  endif()
endforeach()
