# The warnings our own code is built with, set on each of our targets rather
# than for every compile in the tree, so that a project that builds a part of
# this one (add_subdirectory(core)) keeps its own flags, and what is compiled
# for another language (the C test program) gets only the flags that apply.
set(QZT38_WARNING_OPTIONS -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion)
if(QZT38_WARNINGS_AS_ERRORS)
  list(APPEND QZT38_WARNING_OPTIONS -Werror)
endif()

# Sets the warnings on every target that `directory` and the folders below it
# define. Imported targets (Qt, GoogleTest, Python) are not among them; their
# headers come in as system headers, so the warnings judge our code alone.
function(qzt38_set_warnings directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${QZT38_WARNING_OPTIONS})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    # Another project's sources built here (GoogleTest, in the Windows
    # build) keep their own flags.
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdirectory}" ours)
    if(ours)
      qzt38_set_warnings(${subdirectory})
    endif()
  endforeach()
endfunction()
