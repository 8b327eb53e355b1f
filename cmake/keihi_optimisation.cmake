# Profile feedback for the release build: the program is first built with
# counters in a build of its own (profile-training/ in this build folder),
# run over what estimators run in bulk (scripts/profile-training.sh), and
# then compiled here from the counters (-fprofile-use). The counters follow
# the sources: whenever the instrumented program changes, the training runs
# again and every trained object is compiled again. The options and
# compiler of this build are handed to the instrumented one, as gcc only
# takes counters from a compilation of the same code with the same flags.
# Nothing of it is kept in the repository.
#
# KEIHI_PROFILE_GENERATE, set only for that inner build, is the folder that
# its counters go to.

if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT (KEIHI_SANITIZE OR KEIHI_TSAN OR KEIHI_FUZZ OR KEIHI_PROFILE_GENERATE))
  set(profile_default ON)
else()
  set(profile_default OFF)
endif()
option(KEIHI_PROFILE_FEEDBACK
       "Compile the release build from the counters of a training run (gcc only)"
       ${profile_default})

# Link-time optimisation of the release build (-flto=auto): with the
# profile, calls across the folders' libraries are inlined where the
# training found them hot.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT (KEIHI_SANITIZE OR KEIHI_TSAN OR KEIHI_FUZZ))
  set(lto_default ON)
else()
  set(lto_default OFF)
endif()
option(KEIHI_LTO "Link the release build with link-time optimisation" ${lto_default})
if(KEIHI_LTO)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT lto_supported OUTPUT lto_output LANGUAGES CXX)
  if(lto_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(WARNING "KEIHI_LTO: this compiler and linker cannot optimise at link time; building without it (${lto_output})")
  endif()
endif()

# -fprofile-prefix-path takes the build folder off each object's path, so
# that the counters of profile-training/app/... are those of app/... here.
if(KEIHI_PROFILE_GENERATE)
  add_compile_options(-fprofile-generate=${KEIHI_PROFILE_GENERATE}
                      -fprofile-update=atomic -fprofile-prefix-path=${PROJECT_BINARY_DIR})
  add_link_options(-fprofile-generate=${KEIHI_PROFILE_GENERATE})
elseif(KEIHI_PROFILE_FEEDBACK)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "KEIHI_PROFILE_FEEDBACK needs gcc: configure with -DKEIHI_PROFILE_FEEDBACK=OFF")
  endif()
  if(KEIHI_SANITIZE OR KEIHI_TSAN OR KEIHI_FUZZ)
    message(FATAL_ERROR "KEIHI_PROFILE_FEEDBACK is for the release build, not the sanitizers")
  endif()
  include(ExternalProject)
  set(keihi_training_build ${PROJECT_BINARY_DIR}/profile-training)
  set(keihi_profile_dir ${PROJECT_BINARY_DIR}/profile)
  set(keihi_profile_stamp ${keihi_profile_dir}/trained.stamp)

  # Every keihi option of this build, and the compiler's with its flags.
  # The instrumented program is linked without link-time optimisation: gcc
  # reads the counters when it compiles each object, before the link's
  # optimisation, so they are the same, and that link is then quicker.
  set(inner_args)
  get_cmake_property(cache_names CACHE_VARIABLES)
  foreach(name IN LISTS cache_names)
    get_property(type CACHE ${name} PROPERTY TYPE)
    if(name MATCHES "^KEIHI_" AND NOT name MATCHES "^KEIHI_(PROFILE_FEEDBACK|LTO)$"
       AND NOT type STREQUAL "INTERNAL" AND NOT type STREQUAL "STATIC")
      list(APPEND inner_args "-D${name}:${type}=${${name}}")
    endif()
  endforeach()
  foreach(name CMAKE_BUILD_TYPE CMAKE_CXX_COMPILER CMAKE_CXX_COMPILER_LAUNCHER
               CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_RELEASE CMAKE_EXE_LINKER_FLAGS
               CMAKE_MODULE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_INSTALL_PREFIX)
    if(DEFINED ${name})
      list(APPEND inner_args "-D${name}:STRING=${${name}}")
    endif()
  endforeach()
  # Under make, the inner make shares the outer one's jobs.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(inner_build $(MAKE) keihi keihi_pdf_module)
  else()
    set(inner_build ${CMAKE_COMMAND} --build ${keihi_training_build} --target keihi keihi_pdf_module)
  endif()
  ExternalProject_Add(keihi_profile_training_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${keihi_training_build}
    PREFIX ${keihi_training_build}/external
    CMAKE_CACHE_ARGS ${inner_args}
      -DKEIHI_PROFILE_FEEDBACK:BOOL=OFF -DKEIHI_LTO:BOOL=OFF
      -DCMAKE_INTERPROCEDURAL_OPTIMIZATION:BOOL=OFF
      -DKEIHI_PROFILE_GENERATE:INTERNAL=${keihi_profile_dir}
      -DKEIHI_INCLUDE_ROOT:INTERNAL=${PROJECT_BINARY_DIR}/include
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest:BOOL=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark:BOOL=ON
    BUILD_COMMAND ${inner_build}
    BUILD_BYPRODUCTS ${keihi_training_build}/keihi ${keihi_training_build}/keihi-pdf.so
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD OFF)

  add_custom_command(OUTPUT ${keihi_profile_stamp}
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/profile-training.sh
            ${keihi_training_build} ${keihi_profile_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${keihi_profile_stamp}
    DEPENDS ${keihi_training_build}/keihi ${keihi_training_build}/keihi-pdf.so
            ${PROJECT_SOURCE_DIR}/scripts/profile-training.sh
            ${PROJECT_SOURCE_DIR}/bench/generate_estimates.sh
            ${PROJECT_SOURCE_DIR}/examples/open-cut.toml
            ${PROJECT_SOURCE_DIR}/examples/estimates.csv
    COMMENT "Training the profile of the release build"
    VERBATIM)
  add_custom_target(keihi_profile DEPENDS ${keihi_profile_stamp})
  add_dependencies(keihi_profile keihi_profile_training_build)
endif()

# keihi_use_profile(TARGET): TARGET's own sources are compiled from the
# training's counters, and again whenever the training runs again. Code the
# training does not run is compiled as without them
# (-fprofile-partial-training).
function(keihi_use_profile target)
  if(NOT KEIHI_PROFILE_FEEDBACK)
    return()
  endif()
  target_compile_options(${target} PRIVATE -fprofile-use=${keihi_profile_dir}
                         -fprofile-partial-training -fprofile-prefix-path=${PROJECT_BINARY_DIR})
  get_target_property(sources ${target} SOURCES)
  set_property(SOURCE ${sources} APPEND PROPERTY OBJECT_DEPENDS ${keihi_profile_stamp})
  add_dependencies(${target} keihi_profile)
endfunction()
