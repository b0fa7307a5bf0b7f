# The install checks, one step per MODE (run with cmake -P):
#   prefix        installs the build tree into WORK/staged, then moves it to WORK/prefix (the
#                 package files must not depend on where the tree was installed)
#   find_package  builds and runs the consumer with find_package(moxcc) against WORK/prefix
#   pkg-config    builds and runs the consumer with the flags of pkg-config against WORK/prefix,
#                 then again with a core library of its own put first by LD_LIBRARY_PATH
# Inputs: MODE, WORK, BUILD_DIR, SOURCE_DIR (this folder), LIBDIR, VERSION, C_COMPILER,
# C_FLAGS, LINK_FLAGS, GENERATOR, PKG_CONFIG, FAKE_CORE_DIR.
cmake_minimum_required(VERSION 3.20)
set(prefix "${WORK}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The consumer's output: the version it was compiled with and the one it loaded, and one pixel
# R,G,B = 255,0,0 by the scalar formula: Y = (16843*255 + 16.5*65536) >> 16 = 82,
# Cb = (-9699*255 + 128.5*65536) >> 16 = 90, Cr = (28770*255 + 128.5*65536) >> 16 = 240.
function(expect_output out cpu)
  string(REPLACE "." "\\." v "${VERSION}")
  set(want "^header=${v} library=${v} text=${v} \\(r[0-9]+\\) cpuCode=${cpu}\nresult=0 ycbcr=82,90,240\n$")
  if(NOT out MATCHES "${want}")
    message(FATAL_ERROR "unexpected output:\n${out}\nwanted (regex):\n${want}")
  endif()
  message(STATUS "${out}")
endfunction()

if(MODE STREQUAL "prefix")
  file(REMOVE_RECURSE "${WORK}")
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK}/staged")
  file(RENAME "${WORK}/staged" "${prefix}")
  foreach(f include/moxcc.h include/moxcore.h ${LIBDIR}/cmake/moxcc/moxccConfig.cmake
            ${LIBDIR}/pkgconfig/moxcc.pc ${LIBDIR}/pkgconfig/moxcore.pc)
    if(NOT EXISTS "${prefix}/${f}")
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  # libmoxcc.so finds libmoxcore.so beside it through a runpath, not an rpath (which would be
  # searched before LD_LIBRARY_PATH).
  file(GLOB lib "${prefix}/${LIBDIR}/libmoxcc.so.*.*.*")
  run(readelf -d ${lib})
  if(NOT out MATCHES "\\(RUNPATH\\)[^\n]*\\[\\$ORIGIN\\]" OR out MATCHES "\\(RPATH\\)")
    message(FATAL_ERROR "libmoxcc.so: want runpath $ORIGIN and no rpath:\n${out}")
  endif()

elseif(MODE STREQUAL "find_package")
  set(dir "${WORK}/find_package")
  file(REMOVE_RECURSE "${dir}")
  run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/find_package" -B "${dir}" -G "${GENERATOR}"
      "-DCMAKE_PREFIX_PATH=${prefix}" "-DMOXCC_EXPECTED_VERSION=${VERSION}"
      "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_C_FLAGS=${C_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
  run(${CMAKE_COMMAND} --build "${dir}")
  run("${dir}/consumer")
  expect_output("${out}" "q[79]")

elseif(MODE STREQUAL "pkg-config")
  # Only the installed tree's files, whatever else the machine has.
  set(ENV{PKG_CONFIG_LIBDIR} "${prefix}/${LIBDIR}/pkgconfig")
  unset(ENV{PKG_CONFIG_PATH})
  run(${PKG_CONFIG} --cflags moxcc)
  string(STRIP "${out}" cflags)
  run(${PKG_CONFIG} --libs moxcc)
  string(STRIP "${out}" libs)
  run(${PKG_CONFIG} --static --libs moxcc)
  string(STRIP "${out}" static_libs)
  run(${PKG_CONFIG} --modversion moxcc)
  string(STRIP "${out}" modversion)
  # The folders are found from the file's own place (${pcfiledir}), so compare them resolved.
  string(REGEX MATCH "^-I([^ ]+)$" m "${cflags}")
  file(REAL_PATH "${CMAKE_MATCH_1}" include_dir)
  string(REGEX MATCH "^-L([^ ]+) -lmoxcc$" m "${libs}")
  file(REAL_PATH "${CMAKE_MATCH_1}" lib_dir)
  file(REAL_PATH "${prefix}" real_prefix)
  if(NOT include_dir STREQUAL "${real_prefix}/include" OR NOT lib_dir STREQUAL "${real_prefix}/${LIBDIR}"
     OR NOT static_libs MATCHES " -lmoxcc .*-lmoxcore$" OR NOT modversion STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config: --cflags '${cflags}', --libs '${libs}', --static --libs "
                        "'${static_libs}', --modversion '${modversion}'")
  endif()
  # The program's own runpath names libmoxcc.so's folder only; libmoxcore.so is found through
  # libmoxcc.so's, at link time and at run time.
  separate_arguments(flags UNIX_COMMAND "${C_FLAGS} ${cflags}")
  separate_arguments(link UNIX_COMMAND "${libs} ${LINK_FLAGS}")
  set(exe "${WORK}/pkg-config-consumer")
  run(${C_COMPILER} ${flags} "${SOURCE_DIR}/consumer.c" -o "${exe}" ${link}
      "-Wl,-rpath,${prefix}/${LIBDIR}")
  run("${exe}")
  expect_output("${out}" "q[79]")
  # A core library of the program's own, first on LD_LIBRARY_PATH, takes the place of the one
  # beside libmoxcc.so: its feature word picks the code path.
  foreach(probe IN ITEMS "0x30:q9" "0x10:q7")
    string(REPLACE ":" ";" parts "${probe}")
    list(GET parts 0 mask)
    list(GET parts 1 want)
    run(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${FAKE_CORE_DIR}" "MOXCORE_FAKE_FEATURES=${mask}"
        "${exe}")
    expect_output("${out}" "${want}")
  endforeach()

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
