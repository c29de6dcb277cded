# Builds the students' worker of an earlier version of TALVO, taken from the
# repository the build was configured in, for the test of two versions on one
# folder. Run with cmake -P:
#   -DGIT=<git or empty> -DSOURCE_DIR=<repository> -DCOMMIT=<commit>
#   -DWORK=<folder for its sources and build> -DNOTE=<file>
#   -DGENERATOR=<cmake generator> -DCXX=<compiler> -DBUILD_TYPE=<type>
#   -DLAUNCHER=<compiler launcher or empty> -DQT6_DIR=<Qt6_DIR or empty>
#   -DJOBS=<parallel jobs>
# When the version cannot be had here (no git, sources that are no
# repository, a shallow clone without the commit), it writes why to NOTE and
# ends well: the test then says so and is skipped. A version that is there
# and does not build is a failure.
cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE_DIR COMMIT WORK NOTE GENERATOR CXX)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "build_old_worker.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE "${NOTE}")
function(cannot_have why)
  file(WRITE "${NOTE}" "${why}\n")
  message(STATUS "The old worker is not built: ${why}")
endfunction()

if(NOT GIT OR NOT EXISTS "${GIT}")
  cannot_have("git is not installed on this computer, so the version of commit ${COMMIT} cannot be taken from the repository")
  return()
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --git-dir
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT rc EQUAL 0)
  string(STRIP "${error}" error)
  cannot_have("the sources at ${SOURCE_DIR} are not a git repository (${error}), so the version of commit ${COMMIT} cannot be taken from it")
  return()
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" cat-file -e "${COMMIT}^{commit}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --is-shallow-repository
                  OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(hint "")
  if(shallow STREQUAL "true")
    set(hint " (it is a shallow clone: 'git fetch --unshallow' brings the history)")
  endif()
  cannot_have("commit ${COMMIT} is not in the repository at ${SOURCE_DIR}${hint}, so the old version cannot be built")
  return()
endif()

string(TIMESTAMP started "%s" UTC)
set(sources "${WORK}/src")
set(build "${WORK}/build")
set(stamp "${sources}/.extracted-${COMMIT}")
if(NOT EXISTS "${stamp}")
  file(REMOVE_RECURSE "${sources}" "${build}")
  file(MAKE_DIRECTORY "${sources}")
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" archive --format=tar -o "${WORK}/sources.tar" "${COMMIT}"
                  RESULT_VARIABLE rc ERROR_VARIABLE error)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "git archive of ${COMMIT} failed: ${error}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${WORK}/sources.tar"
                  WORKING_DIRECTORY "${sources}" RESULT_VARIABLE rc ERROR_VARIABLE error)
  file(REMOVE "${WORK}/sources.tar")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The sources of ${COMMIT} cannot be unpacked: ${error}")
  endif()
  file(WRITE "${stamp}" "${COMMIT}\n")
endif()

if(NOT EXISTS "${build}/CMakeCache.txt")
  set(options -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX} -DTALVO_BUILD_TESTS=ON)
  if(LAUNCHER)
    list(APPEND options -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
  endif()
  if(QT6_DIR)
    list(APPEND options -DQt6_DIR=${QT6_DIR})
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${sources}" -B "${build}" -G "${GENERATOR}" ${options}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT rc EQUAL 0)
    file(REMOVE "${build}/CMakeCache.txt")
    message(FATAL_ERROR "The old version (${COMMIT}) cannot be configured:\n${output}\n${error}")
  endif()
endif()
string(TIMESTAMP configured "%s" UTC)

if(NOT JOBS)
  cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target students_worker --parallel ${JOBS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The old version's students_worker (${COMMIT}) does not build:\n${output}\n${error}")
endif()
string(TIMESTAMP built "%s" UTC)
math(EXPR configure_s "${configured} - ${started}")
math(EXPR build_s "${built} - ${configured}")
message(STATUS "The old worker of ${COMMIT}: ${build}/tests/bin/students_worker "
               "(configured in ${configure_s} s, built in ${build_s} s, ${JOBS} jobs)")
