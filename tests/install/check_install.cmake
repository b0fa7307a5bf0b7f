# The install checks, one step per MODE (run with cmake -P):
#   prefix        installs the build tree into WORK/staged component by component (Runtime:
#                 the shared libraries alone; Development: the rest), then moves it to
#                 WORK/prefix (the package files must not depend on where the tree was installed)
#   find_package  builds and runs the consumer with find_package(moxcc) against WORK/prefix
#   pkg-config    builds and runs the consumer with the flags of pkg-config against WORK/prefix,
#                 then again with a core library of its own put first by LD_LIBRARY_PATH
#   static        configures and builds the sources again with BUILD_SHARED_LIBS=OFF (library
#                 only), installs the Development component into WORK/static-staged and moves
#                 it to WORK/static-prefix; then builds the consumer against the archives with
#                 find_package(moxcc) and with `pkg-config --static`, runs both and checks that
#                 neither loads a moxcc library; last, links the consumer with a core of its own
#                 (FAKE_CORE_SOURCE) in front of the core archive: its feature word picks the path
# Inputs: MODE, WORK, BUILD_DIR, SOURCE_DIR (this folder), PROJECT_SOURCE_DIR, LIBDIR, VERSION,
# C_COMPILER, CXX_COMPILER, C_FLAGS, LINK_FLAGS, GENERATOR, PKG_CONFIG, FAKE_CORE_DIR,
# FAKE_CORE_SOURCE.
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

# Builds the consumer with find_package(moxcc) against prefix `at` into `dir`; sets `exe`.
function(build_find_package_consumer at dir)
  file(REMOVE_RECURSE "${dir}")
  run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/find_package" -B "${dir}" -G "${GENERATOR}"
      "-DCMAKE_PREFIX_PATH=${at}" "-DMOXCC_EXPECTED_VERSION=${VERSION}"
      "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_C_FLAGS=${C_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
  run(${CMAKE_COMMAND} --build "${dir}")
  set(exe "${dir}/consumer" PARENT_SCOPE)
endfunction()

# The flags of pkg-config for the tree at `at` (only its files, whatever else the machine has),
# moved after installing, hence --define-prefix: they must name its folders plainly.
function(pkg_config_flags at)
  set(ENV{PKG_CONFIG_LIBDIR} "${at}/${LIBDIR}/pkgconfig")
  unset(ENV{PKG_CONFIG_PATH})
  foreach(query IN ITEMS cflags libs static)
    set(args "--${query}")
    if(query STREQUAL "static")
      set(args --static --libs)
    endif()
    run(${PKG_CONFIG} --define-prefix ${args} moxcc)
    string(STRIP "${out}" ${query})
    set(${query} "${${query}}" PARENT_SCOPE)
  endforeach()
  run(${PKG_CONFIG} --modversion moxcc)
  string(STRIP "${out}" modversion)
  if(NOT cflags STREQUAL "-I${at}/include" OR NOT libs STREQUAL "-L${at}/${LIBDIR} -lmoxcc"
     OR NOT static MATCHES "^-L${at}/${LIBDIR} -lmoxcc -lstdc\\+\\+ -lm .*-lmoxcore$"
     OR NOT modversion STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config: --cflags '${cflags}', --libs '${libs}', --static --libs "
                        "'${static}', --modversion '${modversion}'")
  endif()
endfunction()

# A statically linked program loads no moxcc library.
function(expect_no_moxcc_library exe)
  run(ldd "${exe}")
  if(out MATCHES "libmox")
    message(FATAL_ERROR "${exe} loads a moxcc library:\n${out}")
  endif()
endfunction()

if(MODE STREQUAL "prefix")
  file(REMOVE_RECURSE "${WORK}")
  # Runtime alone is the shared libraries and their soname links; everything is in a component.
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK}/staged" --component Runtime)
  file(GLOB_RECURSE runtime RELATIVE "${WORK}/staged" LIST_DIRECTORIES false "${WORK}/staged/*")
  list(SORT runtime)
  set(want_runtime ${LIBDIR}/libmoxcc.so.${VERSION} ${LIBDIR}/libmoxcc.so.8
      ${LIBDIR}/libmoxcore.so.1 ${LIBDIR}/libmoxcore.so.1.0.0)
  list(SORT want_runtime)
  if(NOT runtime STREQUAL want_runtime)
    message(FATAL_ERROR "component Runtime installs '${runtime}', want '${want_runtime}'")
  endif()
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK}/unspecified"
      --component Unspecified)
  if(EXISTS "${WORK}/unspecified")
    message(FATAL_ERROR "files installed outside the Runtime and Development components")
  endif()
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK}/staged" --component Development)
  file(RENAME "${WORK}/staged" "${prefix}")
  foreach(f include/moxcc.h include/moxcore.h ${LIBDIR}/cmake/moxcc/moxccConfig.cmake
            ${LIBDIR}/pkgconfig/moxcc.pc ${LIBDIR}/pkgconfig/moxcore.pc ${LIBDIR}/libmoxcc.so
            ${LIBDIR}/libmoxcore.so)
    if(NOT EXISTS "${prefix}/${f}")
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  # The package names the include folder once.
  file(READ "${prefix}/${LIBDIR}/cmake/moxcc/moxccTargets.cmake" targets)
  string(REGEX MATCHALL "INTERFACE_INCLUDE_DIRECTORIES \"[^\"]*\"" includes "${targets}")
  foreach(i IN LISTS includes)
    if(NOT i STREQUAL "INTERFACE_INCLUDE_DIRECTORIES \"\${_IMPORT_PREFIX}/include\"")
      message(FATAL_ERROR "moxccTargets.cmake: ${i}")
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
  build_find_package_consumer("${prefix}" "${WORK}/find_package")
  run("${exe}")
  expect_output("${out}" "q[79]")

elseif(MODE STREQUAL "pkg-config")
  pkg_config_flags("${prefix}")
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

elseif(MODE STREQUAL "static")
  set(build "${WORK}/static-build")
  set(static_prefix "${WORK}/static-prefix")
  file(REMOVE_RECURSE "${build}" "${WORK}/static-staged" "${static_prefix}")
  run(${CMAKE_COMMAND} -S "${PROJECT_SOURCE_DIR}" -B "${build}" -G "${GENERATOR}"
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF
      -DMOXCC_BUILD_BENCH=OFF -DMOXCC_BUILD_EXAMPLES=OFF "-DCMAKE_C_COMPILER=${C_COMPILER}"
      "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  run(${CMAKE_COMMAND} --build "${build}" --parallel ${cores})
  run(${CMAKE_COMMAND} --install "${build}" --prefix "${WORK}/static-staged"
      --component Development)
  file(RENAME "${WORK}/static-staged" "${static_prefix}")
  foreach(f ${LIBDIR}/libmoxcc.a ${LIBDIR}/libmoxcore.a include/moxcc.h
            ${LIBDIR}/cmake/moxcc/moxccConfig.cmake ${LIBDIR}/pkgconfig/moxcc.pc)
    if(NOT EXISTS "${static_prefix}/${f}")
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()

  build_find_package_consumer("${static_prefix}" "${WORK}/static-find_package")
  expect_no_moxcc_library("${exe}")
  run("${exe}")
  expect_output("${out}" "q[79]")

  pkg_config_flags("${static_prefix}")
  separate_arguments(flags UNIX_COMMAND "${C_FLAGS} ${cflags}")
  separate_arguments(link UNIX_COMMAND "${static} ${LINK_FLAGS}")
  set(exe "${WORK}/static-pkg-config-consumer")
  run(${C_COMPILER} ${flags} "${SOURCE_DIR}/consumer.c" -o "${exe}" ${link})
  expect_no_moxcc_library("${exe}")
  run("${exe}")
  expect_output("${out}" "q[79]")

  # The code path is chosen before main from the core the program links: a core of its own,
  # linked in front of the core archive, reports the feature word it is given.
  set(exe "${WORK}/static-fake-core-consumer")
  run(${C_COMPILER} ${flags} "${SOURCE_DIR}/consumer.c" "${FAKE_CORE_SOURCE}" -o "${exe}" ${link})
  foreach(probe IN ITEMS "0x30:q9" "0x10:q7" "0x20:q7")
    string(REPLACE ":" ";" parts "${probe}")
    list(GET parts 0 mask)
    list(GET parts 1 want)
    run(${CMAKE_COMMAND} -E env "MOXCORE_FAKE_FEATURES=${mask}" "${exe}")
    expect_output("${out}" "${want}")
  endforeach()

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
