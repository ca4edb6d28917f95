# player_library(name [deps...])
# One static library per subsystem folder (src/<name>), plus a GoogleTest
# executable from tests/<name> when that folder holds sources.
function(player_library name)
  file(GLOB lib_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src/${name})
  endif()
  if(ARGN)
    if(lib_sources)
      target_link_libraries(${name} PUBLIC ${ARGN})
    else()
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
  endif()

  if(PLAYER_TESTS)
    file(GLOB test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
    if(test_sources)
      add_executable(${name}_tests ${test_sources})
      target_link_libraries(${name}_tests PRIVATE ${name} test_support GTest::gtest_main)
      # Tests that touch files run in a scratch directory of their own.
      gtest_discover_tests(${name}_tests
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        DISCOVERY_MODE PRE_TEST
        # The default 5 s is not enough for a sanitizer build on a busy machine.
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES
        # Mesa's shader cache is state shared between runs (and its writer
        # thread upsets LeakSanitizer's exit scan, see EglContext.cpp).
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;MESA_SHADER_CACHE_DISABLE=true")
    endif()
  endif()
endfunction()
