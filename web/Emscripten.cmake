# Libraries and flags of the browser build (included by the root CMakeLists.txt when EMSCRIPTEN is set).
#
# The toolchain has no package files for the host's libraries, and the host's /usr/include cannot be put on
# the path (its C headers are glibc's), so the header-only libraries the engine uses (glm, nlohmann/json,
# stb) are reached through a folder of links to exactly those subfolders.
set(THRONG_WEB_HOST_INCLUDE "/usr/include" CACHE PATH "Where the host's header-only libraries live")
set(_throng_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_throng_host_headers}")
foreach(_lib glm nlohmann stb)
  if(NOT EXISTS "${THRONG_WEB_HOST_INCLUDE}/${_lib}")
    message(FATAL_ERROR "throng web: the header-only library '${_lib}' is missing from ${THRONG_WEB_HOST_INCLUDE} "
                        "(scripts/setup.sh installs it)")
  endif()
  if(NOT EXISTS "${_throng_host_headers}/${_lib}")
    file(CREATE_LINK "${THRONG_WEB_HOST_INCLUDE}/${_lib}" "${_throng_host_headers}/${_lib}" SYMBOLIC)
  endif()
endforeach()

add_library(throng_web_libraries INTERFACE)
target_include_directories(throng_web_libraries SYSTEM INTERFACE "${_throng_host_headers}")

# Debian's Emscripten (3.1.6) has coroutines only in <experimental/coroutine> and an OpenAL without alext.h;
# web/compat fills in both (it is searched last, so a toolchain that has them uses its own).
target_compile_options(throng_web_libraries INTERFACE "SHELL:-idirafter ${CMAKE_SOURCE_DIR}/web/compat"
                       -Wno-deprecated-experimental-coroutine)

# The settings and scene loaders catch JSON parse errors; without exception support a broken file would end
# the page instead of being reported. The browser's own exceptions (no JavaScript trampoline around every
# call that may throw) keep the code about a tenth smaller and its start quicker than the emulated ones.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Release builds are made for size: a phone downloads them.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG -flto")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz -flto")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG -flto")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL "-Oz -flto")
