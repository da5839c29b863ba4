# Warning and sanitizer flags shared by every target of the project.
add_library(qv_build_flags INTERFACE)
target_compile_options(qv_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough)
target_compile_definitions(qv_build_flags INTERFACE QT_NO_FOREACH QT_NO_KEYWORDS)
if(QV_WERROR)
  target_compile_options(qv_build_flags INTERFACE -Werror)
endif()
if(QV_SANITIZE)
  target_compile_options(qv_build_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(qv_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# Precompiled headers speed up a cold build here but defeat ccache across clones in other
# folders (the header image holds absolute paths), so CI builds without them.
option(QV_PCH "Use precompiled headers for the Qt headers" ON)
function(qv_precompile_headers target)
  if(QV_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# A unity build compiles the libraries in batches of sources: the Qt headers are read once a
# batch instead of once a file, which roughly halves a cold build.
option(QV_UNITY "Compile the libraries in batches" ON)
function(qv_unity_build target)
  if(QV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    # Each source of a batch counts as an included file; their own anonymous types in
    # coroutine frames are no fault there.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
