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
