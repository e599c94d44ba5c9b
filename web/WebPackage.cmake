# The web package (included by the root CMakeLists.txt in the browser build): site/ holds everything a
# browser loads, index.html, throng.js, throng.wasm and throng.data (the game's data, preloaded into the
# in-memory file system before main runs).
find_program(THRONG_PYTHON NAMES python3 REQUIRED)

set(THRONG_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
    "Font for the web package when assets/fonts has none (it is cut to ASCII)")
set(THRONG_WEB_EXTRA_FILES "" CACHE STRING
    "More files for the package, as SOURCE@/PATH entries separated by ';' (development pages)")

set(_site "${CMAKE_BINARY_DIR}/site")
set(_package "${CMAKE_BINARY_DIR}/package")
file(MAKE_DIRECTORY "${_site}")

# The game's data, as shipped: assets/ except the renderer's font, which goes in cut down to the characters
# it draws (the whole face is most of the download otherwise).
file(GLOB_RECURSE _asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set(_font_name "DejaVuSans-Bold.ttf")
if(EXISTS "${CMAKE_SOURCE_DIR}/assets/fonts/${_font_name}")
  set(_font_source "${CMAKE_SOURCE_DIR}/assets/fonts/${_font_name}")
else()
  set(_font_source "${THRONG_WEB_FONT}")
endif()
set(_extra_sources "")
foreach(_entry IN LISTS THRONG_WEB_EXTRA_FILES)
  string(REGEX REPLACE "@.*$" "" _src "${_entry}")
  list(APPEND _extra_sources "${_src}")
endforeach()
# Entries travel to the staging script joined by '|': a ';' would split the command's argument.
string(REPLACE ";" "|" _extra_arg "${THRONG_WEB_EXTRA_FILES}")
set(_stamp "${_package}.stamp")
add_custom_command(
  OUTPUT "${_stamp}"
  COMMAND "${CMAKE_COMMAND}" -DSOURCE=${CMAKE_SOURCE_DIR}/assets -DPACKAGE=${_package}
          "-DEXTRA=${_extra_arg}" -DFONT_NAME=${_font_name} -P "${CMAKE_SOURCE_DIR}/web/StageAssets.cmake"
  COMMAND "${THRONG_PYTHON}" "${CMAKE_SOURCE_DIR}/web/subset_font.py" "${_font_source}"
          "${_package}/assets/fonts/${_font_name}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_stamp}"
  DEPENDS ${_asset_files} ${_extra_sources} "${_font_source}" "${CMAKE_SOURCE_DIR}/web/StageAssets.cmake"
          "${CMAKE_SOURCE_DIR}/web/subset_font.py"
  COMMENT "Staging the web package's data"
  VERBATIM)
add_custom_target(throng_web_data DEPENDS "${_stamp}")

add_executable(throng platform/app/WebMain.cpp)
add_dependencies(throng throng_web_data)
set_target_properties(throng PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${_site}" LINK_DEPENDS "${_stamp}")
# Component types register themselves from static objects in their own files; keep them all.
target_link_libraries(throng PRIVATE -Wl,--whole-archive throng_game throng_platform -Wl,--no-whole-archive throng_app)
target_link_options(throng PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The game draws with WebGL2's core alone; turning on every extension a context offers costs the start
  # tens of milliseconds.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
  -lopenal
  -sALLOW_MEMORY_GROWTH=1
  -sMALLOC=emmalloc
  -sTEXTDECODER=2
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
  "-sEXPORTED_RUNTIME_METHODS=[ccall]"
  "SHELL:--preload-file ${_package}/assets@/assets")

# The page itself, installable: its manifest, icons drawn by a script, and a service worker that caches the
# whole package under a name made of its content (so a new build replaces it).
add_custom_command(
  OUTPUT "${_site}/index.html" "${_site}/manifest.webmanifest"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${_site}/index.html"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${_site}/manifest.webmanifest"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
  VERBATIM)
add_custom_command(
  OUTPUT "${_site}/icon-192.png" "${_site}/icon-512.png"
  COMMAND "${THRONG_PYTHON}" "${CMAKE_SOURCE_DIR}/web/make_icons.py" "${_site}"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/make_icons.py"
  COMMENT "Drawing the page's icons"
  VERBATIM)
set(_cached index.html throng.js throng.wasm throng.data manifest.webmanifest icon-192.png icon-512.png)
add_custom_command(
  OUTPUT "${_site}/sw.js"
  COMMAND "${THRONG_PYTHON}" "${CMAKE_SOURCE_DIR}/web/make_worker.py" "${_site}" "${CMAKE_SOURCE_DIR}/web/sw.js"
          "${_site}/sw.js" ${_cached}
  DEPENDS throng "${_site}/index.html" "${_site}/manifest.webmanifest" "${_site}/icon-192.png"
          "${_site}/icon-512.png" "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/web/make_worker.py"
  COMMENT "Writing the service worker for this package"
  VERBATIM)
add_custom_target(throng_page ALL DEPENDS "${_site}/index.html" "${_site}/sw.js")
