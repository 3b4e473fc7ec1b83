# The release (label "release"): tools/release.sh makes it once into the build directory, then
# one test each checks the FreeDOS package, the Debian package and the man page, and
# freedos.release_package installs the FreeDOS package on the FreeDOS PC and runs it from there.
# A test whose tool is missing skips (exit 77); with CI set that is a failure.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND OR NOT TARGET sysswap OR NOT TARGET sysswap_com)
  message(STATUS "Release tests: no Python 3 or no sysswap, not registered")
  return()
endif()

set(_release_dir ${CMAKE_BINARY_DIR}/tests/release)
set(_release_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_release.py)
add_test(NAME release.package
  COMMAND sh -c "rm -rf \"$1\" && SYSSWAP_BUILD_DIR=\"$2\" \"$3\" \"$1\"" sh
    ${_release_dir} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/tools/release.sh)
set_tests_properties(release.package PROPERTIES
  LABELS release FIXTURES_SETUP sysswap_release TIMEOUT 120)

add_test(NAME release.zip
  COMMAND ${_release_check} zip ${_release_dir} --root ${CMAKE_SOURCE_DIR}
    --com ${SYSSWAP_DOS_COM} --version ${PROJECT_VERSION} --date ${SYSSWAP_RELEASE_DATE})
add_test(NAME release.deb COMMAND ${_release_check} deb ${_release_dir} --version ${PROJECT_VERSION})
add_test(NAME release.man
  COMMAND ${_release_check} man ${SYSSWAP_MAN_PAGE} --sysswap $<TARGET_FILE:sysswap>)
set_tests_properties(release.zip release.deb release.man PROPERTIES
  LABELS release SKIP_RETURN_CODE 77 TIMEOUT 120)
set_tests_properties(release.zip release.deb PROPERTIES FIXTURES_REQUIRED sysswap_release)

if(TARGET sysswap-headless)
  add_test(NAME freedos.release_package
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/freedos_package.py
      --zip ${_release_dir}/SYSSWAP.ZIP --headless $<TARGET_FILE:sysswap-headless>
      --version ${PROJECT_VERSION} --work ${CMAKE_BINARY_DIR}/tests/freedos-runs)
  set_tests_properties(freedos.release_package PROPERTIES
    LABELS "freedos;release" FIXTURES_REQUIRED sysswap_release SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
