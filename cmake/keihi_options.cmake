# Warning and sanitizer flags for every keihi target, in one place.
add_compile_options(-Wall -Wextra -Wpedantic)
# GCC 12 warns falsely of overlapping copies in std::string concatenation
# once optimised (GCC bug 105329); the warning says nothing about our code.
# Debug builds do not need it, and so clang-tidy never meets the flag.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
if(KEIHI_WERROR)
  add_compile_options(-Werror)
endif()

if(KEIHI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KEIHI_TSAN)
  if(KEIHI_SANITIZE OR KEIHI_FUZZ)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(KEIHI_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# One static library per subsystem, made of every .cc file of its folder,
# the folder whose CMakeLists.txt calls this (platform/text and the like
# for the platform's libraries).
# Layers point down only, and the build holds them to it: a library sees its
# own folder and the folders of the libraries it links (DEPS), nothing else.
# Each folder is reached through an include root of its own in the build
# tree, build/include/<folder>/<folder> linking to the sources (for
# platform/text: build/include/platform_text/platform/text), so an include
# of a folder the library does not link fails as a missing file.
# The profile training's build (keihi_optimisation.cmake) shares the include
# roots of the build it trains: gcc takes the counters of a function only
# where the paths of the headers it was compiled from are the same.
if(NOT KEIHI_INCLUDE_ROOT)
  set(KEIHI_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)
endif()
# UNTRAINED: code that the profile training does not run (see
# keihi_optimisation.cmake), compiled without its counters.
function(keihi_library name)
  cmake_parse_arguments(ARG "UNTRAINED" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${KEIHI_INCLUDE_ROOT}/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(NOT ARG_UNTRAINED)
    keihi_use_profile(${name})
  endif()
endfunction()
