# Build helpers shared by every folder of the project.

# Warnings for our own code.
function(velorn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wno-unknown-pragmas)
endfunction()

# Sanitizers for the whole build (VELORN_SANITIZE): any report ends the program with a failure,
# so a test that provokes one fails. The whole-program and display tests run with the
# options and the leak suppressions (cmake/lsan.supp: leaks inside the system libraries
# under a real display, not ours) in VELORN_SANITIZER_ENVIRONMENT.
set(VELORN_SANITIZER_ENVIRONMENT "")
macro(velorn_sanitize)
  if(VELORN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    add_compile_definitions(VELORN_SANITIZED)
    set(VELORN_SANITIZER_ENVIRONMENT
      "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1"
      "LSAN_OPTIONS=print_stacktrace=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endmacro()

# velorn_library(<name> DEPS <libs...>): one static library from the folder's sources.
function(velorn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  velorn_warnings(${name})
endfunction()

# velorn_test(<name> MAIN <core|gui> DEPS <libs...>): one GoogleTest executable from the
# folder's sources; each test case runs as its own process with a fresh home folder, and
# the whole program runs once more in a random order (<name>.shuffled), so that no test
# depends on what another left behind. Tests hold no time bounds of their own: one that
# hangs, or turns quadratic on its large input, fails at CTest's time limit.
function(velorn_test name)
  cmake_parse_arguments(ARG "" "MAIN" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE velorn_testmain_${ARG_MAIN} ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE
    VELORN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VELORN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  velorn_warnings(${name})
  # A discovered test takes one environment variable only (the module splits a list into
  # properties): the test main sets the sanitizers' options itself.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  set(environment "QT_QPA_PLATFORM=offscreen;${VELORN_SANITIZER_ENVIRONMENT}")
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}.shuffled PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900)
endfunction()

# velorn_display_test(<name> COMMAND <args...>): a test under a virtual X display of its own
# (tests/app/with_display.sh), skipped (77) where the X tools are missing. Such tests run one
# at a time: an X server shutting down removes its socket file by name, and so can remove
# the socket of a server that has just taken the same display number.
function(velorn_display_test name)
  add_test(NAME ${name} ${ARGN})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK x_display
    ENVIRONMENT "${VELORN_SANITIZER_ENVIRONMENT}")
endfunction()
