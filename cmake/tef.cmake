# The project's version as the text TEF_VERSION, for the programs' --version.
add_library(tef_version INTERFACE)
target_compile_definitions(tef_version INTERFACE TEF_VERSION="${PROJECT_VERSION}")

# One library target per subsystem folder. Sources are every .cc in the
# folder itself (sub-folders are targets of their own).
function(tef_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Every test fails after this many seconds, so that a hang fails fast; the
# slowest tests take a few seconds, and about ten times that under the
# sanitizers.
if(TEF_SANITIZE)
  set(TEF_TEST_TIMEOUT 600)
else()
  set(TEF_TEST_TIMEOUT 120)
endif()

# One GoogleTest executable per test folder; every .cc in it is a test file.
# QT: the window tests' main, which creates the QApplication (offscreen unless
# QT_QPA_PLATFORM says otherwise). TIMEOUT: a longer limit in seconds, for
# tests slower than the rest by nature (TEF_TEST_TIMEOUT when that is longer).
function(tef_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "DEPS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(ARG_QT)
    set(main ${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.cc)
    set(qt_support tef_qt_test_support)
  else()
    set(main ${PROJECT_SOURCE_DIR}/tests/support/test_main.cc)
  endif()
  add_executable(${name} ${sources} ${main})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${qt_support} tef_test_support GTest::gtest
                                        GTest::gmock)
  # Every test file includes these; parsed once per executable instead of
  # once per file, they no longer dominate the tests' build.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  include(GoogleTest)
  # An empty ENVIRONMENT value would vanish from the list and make TIMEOUT
  # its value, leaving the tests without a time limit: it is given only
  # when there is one.
  set(timeout ${TEF_TEST_TIMEOUT})
  if(ARG_TIMEOUT AND ARG_TIMEOUT GREATER timeout)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set(properties TIMEOUT ${timeout})
  if(ARG_ENV)
    list(APPEND properties ENVIRONMENT "${ARG_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# The window code's Qt (TEF_QT, Qt6 unless a windows part is built for Qt5).
find_package(${TEF_QT} REQUIRED COMPONENTS Widgets)
set(TEF_QT_WIDGETS ${TEF_QT}::Widgets)

if(TEF_WINDOWS_ONLY)
  return()
endif()

# The man page of a tool, written when the tool is built (cmake/man_page.cmake)
# and installed with it.
find_program(TEF_HELP2MAN help2man REQUIRED)
function(tef_man_page tool)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${tool}.1.gz)
  add_custom_command(OUTPUT ${page}
                     COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${tool}> -DHELP2MAN=${TEF_HELP2MAN}
                             -DPAGE=${page} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
                     DEPENDS ${tool} ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
                     COMMENT "Writing the man page of ${tool}")
  add_custom_target(${tool}_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
