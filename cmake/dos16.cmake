# Compiling C++ as 16-bit freestanding code for a .COM program, with the machine's g++.
# For size: -Oz, and a function called once stays a call of its own (measured smaller here,
# and its locals no longer add to its caller's frame: a shallower stack); the whole program is
# optimised at the link (-flto); arguments pass in registers (-mregparm=3: every assembly
# routine called from C++ is declared with its convention where it is called); the stack keeps
# 4-byte alignment only; no clones of functions for constant or split arguments, which here cost
# more bytes than they save; no jump tables; no values kept in call-clobbered registers saved
# around the calls (-fno-caller-saves: 112 bytes less code here); no loop invariants hoisted into
# registers, no second round of the costly passes, the live ranges of values kept short, and wide
# values never split into halves (176 bytes less code together, each measured on its own); data
# aligned as the ABI asks, not padded to 32 bytes for vector loads this code never makes (202 bytes
# less constant data).
set(SYSSWAP_DOS16_FLAGS
  -m16 -march=i386 -Oz -fno-inline-functions-called-once -ffreestanding -fno-exceptions
  -fno-rtti -fno-pic -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
  -fno-threadsafe-statics -ffunction-sections -fdata-sections -fomit-frame-pointer -nostdlib
  -flto -mregparm=3 -mpreferred-stack-boundary=2 -fno-ipa-cp-clone -fno-ipa-sra -fno-jump-tables
  -fno-caller-saves -fno-tree-loop-im -fno-expensive-optimizations -flive-range-shrinkage
  -fno-split-wide-types -malign-data=abi -std=c++17 -Wall -Wextra)

# add_dos16_objects(<target> <objects-var> <sources>...): one object per source, built with `all`;
# the includes are the source tree and SYSSWAP_GENERATED_DIR (the headers CMake makes).
function(add_dos16_objects target objects_var)
  set(objects)
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    set(obj ${CMAKE_BINARY_DIR}/dos16/${rel}.o)
    get_filename_component(obj_dir ${obj} DIRECTORY)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${obj_dir}
      COMMAND ${CMAKE_CXX_COMPILER} ${SYSSWAP_DOS16_FLAGS} -I${CMAKE_SOURCE_DIR}
              -I${SYSSWAP_GENERATED_DIR} -MD -MF ${obj}.d -c ${src} -o ${obj}
      DEPENDS ${src}
      DEPFILE ${obj}.d
      COMMENT "DOS ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${objects})
  set(${objects_var} ${objects} PARENT_SCOPE)
endfunction()
