# Small helpers shared by every subsystem's CMakeLists.
#
# kro_add_library(<name> DIRS <dir>... [DEPS <target>...])
#   One static library from every .cpp under the given folders (recursive).
#   Include paths are rooted at the repository: #include "framework/core/StringT.h".
# Drops the sources whose path below the calling folder, written "/dir/file.cpp", matches one of
# the regexes, so that where the checkout lives never decides what is built.
function(kro_exclude_sources var patterns)
  set(kept "")
  foreach(src IN LISTS ${var})
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    set(drop FALSE)
    foreach(e IN LISTS patterns)
      if("/${rel}" MATCHES "${e}")
        set(drop TRUE)
      endif()
    endforeach()
    if(NOT drop)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

function(kro_add_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  kro_exclude_sources(srcs "${A_EXCLUDE}")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# kro_add_tests(<name> DIRS <dir>... LIBS <target>... [TSAN] [JVM] [ENV <k=v>...] [LABELS <l>...] [EXCLUDE <regex>...]
#               [VIRTUAL_CLOCK <gtest filter>])
#   One GoogleTest program from every *_test.cpp under the given test folders.
#   TSAN marks a set that also runs in the ThreadSanitizer stage; JVM one that starts a Java VM in
#   the test process (left out without KRO_JVM_TESTS).
#   VIRTUAL_CLOCK runs the tests the filter selects a second time, named "virtual_clock.<test>",
#   with KRO_TEST_CLOCK=virtual (tests/support/TestClock.h: the engine's clock drives them).
function(kro_add_tests name)
  cmake_parse_arguments(A "TSAN;NO_TSAN;JVM" "VIRTUAL_CLOCK" "DIRS;LIBS;ENV;LABELS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  if((KRO_TSAN_ONLY AND NOT A_TSAN) OR (A_JVM AND NOT KRO_JVM_TESTS))
    return()
  endif()
  set(srcs ${A_EXTRA_SOURCES})
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*_test.cpp)
    list(APPEND srcs ${s})
  endforeach()
  kro_exclude_sources(srcs "${A_EXCLUDE}")
  if(NOT srcs)
    return()
  endif()
  # Screen tests on the engine harness save pictures through the host layer's picture piece.
  if("eng_test_harness" IN_LIST A_LIBS)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/ScreenPictureHook.cpp)
    list(APPEND A_LIBS kro_host_picture)
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Where the sample world's package and the in-repo server's world lie, for whichever tests read them.
  target_compile_definitions(${name} PRIVATE KRO_SAMPLE_PACKAGE="${PROJECT_SOURCE_DIR}/data/sample/package"
    KRO_SAMPLE_SERVER_WORLD="${PROJECT_SOURCE_DIR}/data/server/world.json")
  set(props "")
  if(A_ENV)
    list(APPEND props ENVIRONMENT "${A_ENV}")
  endif()
  set(labels ${A_LABELS})
  if(A_TSAN)
    list(APPEND labels tsan)
    set_property(GLOBAL APPEND PROPERTY KRO_TSAN_TESTS ${name})
  endif()
  if(labels)
    list(APPEND props LABELS "${labels}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props} TIMEOUT 300)
  if(A_VIRTUAL_CLOCK)
    set(venv ${A_ENV})
    list(APPEND venv KRO_TEST_CLOCK=virtual)
    set(vprops ENVIRONMENT "${venv}")
    if(labels)
      list(APPEND vprops LABELS "${labels}")
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "virtual_clock."
      TEST_FILTER "${A_VIRTUAL_CLOCK}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ${vprops} TIMEOUT 300)
  endif()
endfunction()

# kro_add_bench(<name> SOURCES <file>... LIBS <target>...)
function(kro_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY KRO_BENCHES ${name})
endfunction()

# kro_find_jni(): the JDK's jni.h and libjvm, from the JDK whose javac is on the path when
# JAVA_HOME does not name one (Debian's JDK lives where FindJNI does not look by itself).
macro(kro_find_jni)
  if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    find_package(Java 11 COMPONENTS Development REQUIRED)
    get_filename_component(_kro_javac "${Java_JAVAC_EXECUTABLE}" REALPATH)
    get_filename_component(_kro_jdk_bin "${_kro_javac}" DIRECTORY)
    get_filename_component(JAVA_HOME "${_kro_jdk_bin}" DIRECTORY)
  endif()
  find_package(JNI REQUIRED COMPONENTS JVM)
endmacro()
