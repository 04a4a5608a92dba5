# (Each --preload-file goes in with SHELL: so that CMake does not fold the repeated option.)
# The folder the game server serves, build/web/site/: the page, its script and style, the game's
# script, WebAssembly and data (fonts and packaged assets, loaded into memory before the first
# frame), the manifest with its icons and the service worker. The files that change with the build
# get their content's hash in their names, so browsers may cache them for good; every one also
# comes precompressed (.br, .gz). web/assemble-site puts the folder together.

set(QUORVANE_WEB_FONTS Inter-Regular Inter-SemiBold Inter-Bold)
set(preload "")
foreach(font IN LISTS QUORVANE_WEB_FONTS)
  set(file /usr/share/fonts/opentype/inter/${font}.otf)
  list(APPEND preload "SHELL:--preload-file ${file}@${file}")
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/assets)
  list(APPEND preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets")
endif()

# A static link needs what vorbisfile's own libraries use (their package files name them only for
# shared ones).
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUORVANE_WEB_VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
target_link_libraries(quorvane PRIVATE PkgConfig::QUORVANE_WEB_VORBIS)
# SDL2's sound output calls these page functions (emscripten's own SDL2 build adds them alike);
# named in a file, as a "$" would not pass the shell.
file(WRITE ${PROJECT_BINARY_DIR}/sdl2-page-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(quorvane PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,addRunDependency,removeRunDependency
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/sdl2-page-functions.json
  -lidbfs.js
  ${preload})

# The application icon for the manifest, drawn by the game's own icon code run under node (without
# node's fetch, which emscripten 3.1.6 would take for a browser's and fail to read a file with).
target_link_options(quorvane-app-icons PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
set(icons_dir ${PROJECT_BINARY_DIR}/web-icons)
add_custom_command(OUTPUT ${icons_dir}/192x192/apps/icon.png ${icons_dir}/512x512/apps/icon.png
  COMMAND node --no-experimental-fetch $<TARGET_FILE:quorvane-app-icons> ${icons_dir} icon 192 512
  DEPENDS quorvane-app-icons
  COMMENT "Drawing the page's icons")

set(QUORVANE_WEB_SITE ${PROJECT_BINARY_DIR}/site)
file(GLOB page_files ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css
     ${PROJECT_SOURCE_DIR}/web/*.webmanifest)
add_custom_command(OUTPUT ${QUORVANE_WEB_SITE}/index.html
  COMMAND python3 ${PROJECT_SOURCE_DIR}/web/assemble-site $<TARGET_FILE_DIR:quorvane> ${icons_dir}
          ${PROJECT_SOURCE_DIR}/web ${QUORVANE_WEB_SITE} ${PROJECT_VERSION}
  DEPENDS quorvane ${page_files} ${PROJECT_SOURCE_DIR}/web/assemble-site
          ${icons_dir}/192x192/apps/icon.png ${icons_dir}/512x512/apps/icon.png
  COMMENT "Putting the web site together in ${QUORVANE_WEB_SITE}")
add_custom_target(quorvane_web_site ALL DEPENDS ${QUORVANE_WEB_SITE}/index.html)
