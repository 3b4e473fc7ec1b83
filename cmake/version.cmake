# The release's version and its day, set here alone: the project version (CMakeLists.txt),
# --version, SYSSWAP /? (app/version.h, made below), the man page and the packages
# (tools/release.sh). fuzz/ builds the same sources as a project of its own and includes it too.
set(SYSSWAP_VERSION 2.1.0)
set(SYSSWAP_RELEASE_DATE 2027-01-02)

set(SYSSWAP_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../app/version.h.in ${SYSSWAP_GENERATED_DIR}/app/version.h
  @ONLY)
