# A DOS program of the project, in the folder that calls this: its parts as a
# library (every source but main.cpp, so that tests can link them) and, once
# main.cpp exists, the executable beside the runner, whose program_main the
# main routine defines.
function(kpc_add_program exe parts)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${parts} STATIC ${sources})
  target_include_directories(${parts} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${parts} PUBLIC common toolkit pcplatform)
  target_compile_options(${parts} PRIVATE ${KPC_DOS_CHARSET})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    add_executable(${exe} main.cpp)
    target_link_libraries(${exe} PRIVATE ${parts} pcprogram)
    target_compile_options(${exe} PRIVATE ${KPC_DOS_CHARSET})
  endif()
endfunction()

# The tests of a program, from tests/<folder>/*.cpp as <folder>_tests:
# in-process tests of its parts, and end-to-end runs through the runner.
function(kpc_add_program_tests folder parts)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${folder}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${parts} kpcfixtures GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${KPC_DOS_CHARSET})
  # The run tests start the programs through the runner, and may hand a
  # drive from one program to the next.
  add_dependencies(${target} pc)
  foreach(program kobatre kobat setup)
    if(TARGET ${program})
      add_dependencies(${target} ${program})
    endif()
  endforeach()
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "KPC_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
