# The browser build (emscripten): the game's client layers compiled to WebAssembly and put together
# with the page into build/web/site/, which quorvane-server serves (docs/web.md). Included instead
# of the desktop build's tests, benchmarks, server and install rules.

# The third-party libraries, built from Debian's source packages once per version into a cache
# outside the clone (scripts/web-deps prints their folders).
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-deps
  OUTPUT_VARIABLE QUORVANE_WEB_DEPS RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "The browser build's libraries could not be built (scripts/web-deps, see above).")
endif()
string(REPLACE "\n" ";" QUORVANE_WEB_DEPS "${QUORVANE_WEB_DEPS}")
# emscripten's toolchain searches only below its root paths; the cached folders join them.
list(APPEND CMAKE_FIND_ROOT_PATH ${QUORVANE_WEB_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${QUORVANE_WEB_DEPS})
set(pkgconfig_dirs "")
foreach(prefix IN LISTS QUORVANE_WEB_DEPS)
  list(APPEND pkgconfig_dirs ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
list(JOIN pkgconfig_dirs ":" pkgconfig_dirs)
set(ENV{PKG_CONFIG_LIBDIR} "${pkgconfig_dirs}")
set(ENV{PKG_CONFIG_PATH} "")

# Header-only libraries come from Debian's /usr/include through a folder that holds only them:
# /usr/include itself must never be searched, or its C library headers would replace emscripten's.
set(QUORVANE_WEB_HEADERS ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${QUORVANE_WEB_HEADERS})
foreach(folder glm nlohmann stb)
  file(CREATE_LINK /usr/include/${folder} ${QUORVANE_WEB_HEADERS}/${folder} SYMBOLIC)
endforeach()
foreach(package glm nlohmann_json)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${package}-config.cmake
    "if(NOT TARGET ${package}::${package})\n"
    "  add_library(${package}::${package} INTERFACE IMPORTED)\n"
    "  target_include_directories(${package}::${package} INTERFACE ${QUORVANE_WEB_HEADERS})\n"
    "endif()\n")
endforeach()
# stb's implementation, which Debian ships as a shared library, is compiled here.
add_library(quorvane_web_stb STATIC ${PROJECT_SOURCE_DIR}/web/StbImplementation.c)
target_include_directories(quorvane_web_stb PUBLIC ${QUORVANE_WEB_HEADERS})
set(QUORVANE_STB_LIBRARY quorvane_web_stb CACHE STRING "stb, compiled for the browser" FORCE)
# WebGL 2 is linked by emscripten itself.
set(QUORVANE_GLES_LIBRARY GL CACHE STRING "WebGL through emscripten" FORCE)

# emscripten's sysroot has a package file of its own for SDL2 that chooses its download-at-build
# "port"; the one built from Debian's source is named instead.
set(sdl2_prefix ${QUORVANE_WEB_DEPS})
list(FILTER sdl2_prefix INCLUDE REGEX "/sdl2-[^/]*$")
set(SDL2_DIR ${sdl2_prefix}/lib/cmake/SDL2 CACHE PATH "SDL2 built from Debian's source" FORCE)
# SDL2's static build names its target SDL2::SDL2-static; the game links SDL2::SDL2.
find_package(SDL2 REQUIRED)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()

# Exceptions as WebAssembly's own (the game catches a few); every object and the link agree.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

list(REMOVE_ITEM QUORVANE_LAYERS cli gameserver)
quorvane_add_layers()

include(${CMAKE_CURRENT_LIST_DIR}/WebSite.cmake)
