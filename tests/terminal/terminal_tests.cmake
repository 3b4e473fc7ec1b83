# End-to-end tests of sysswap in tmux (label "terminal"); one test per case_* of the driver.
# They skip (exit 77) where tmux is missing.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET sysswap AND Python3_Interpreter_FOUND)
  set(SYSSWAP_TMUX_DRIVER ${CMAKE_CURRENT_LIST_DIR}/tmux_e2e.py)
  file(STRINGS ${SYSSWAP_TMUX_DRIVER} SYSSWAP_TMUX_CASES REGEX "^def case_")
  foreach(line ${SYSSWAP_TMUX_CASES})
    string(REGEX REPLACE "^def case_([a-z_]+)\\(.*" "\\1" case "${line}")
    add_test(NAME terminal.${case}
      COMMAND ${Python3_EXECUTABLE} ${SYSSWAP_TMUX_DRIVER}
        --sysswap $<TARGET_FILE:sysswap> --demo ${CMAKE_SOURCE_DIR}/demo/drive ${case})
    set_tests_properties(terminal.${case} PROPERTIES LABELS terminal SKIP_RETURN_CODE 77 TIMEOUT 60)
  endforeach()
endif()
