# The browser build: the libraries come from LUCHA_WEB_PREFIX (web/build-libs,
# run by scripts/web), under the names the desktop's find_package calls give,
# so the layers' CMakeLists stay as they are.
set(LUCHA_WEB_PREFIX "" CACHE PATH "Where web/build-libs installed the C libraries built for the browser")
if(NOT EXISTS "${LUCHA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "LUCHA_WEB_PREFIX (${LUCHA_WEB_PREFIX}) holds no web libraries; build with scripts/web")
endif()
set(_p ${LUCHA_WEB_PREFIX})

# Threads in the browser: every object is built for shared memory. The C++
# code catches exceptions (JSON, routines), so they are turned on.
target_compile_options(lucha_options INTERFACE -pthread -fexceptions)
target_link_options(lucha_options INTERFACE -pthread -fexceptions)
# Quiet: EM_ASM's $0 arguments (pedantic calls them identifiers), clang 14's
# note on the experimental coroutines web/include/coroutine stands on,
# GCC-only pragmas in shared code, and memory growth with threads (needed: a
# match's peak is not known up front).
target_compile_options(lucha_options INTERFACE -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments
  -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)
target_link_options(lucha_options INTERFACE -Wno-pthreads-mem-growth)
# Headers Emscripten's sysroot lacks (<coroutine>, OpenAL Soft's alext.h).
target_include_directories(lucha_options SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/web/include)

function(lucha_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(_libs)
  foreach(l ${L_LIBS})
    list(APPEND _libs ${_p}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_p}/include;${L_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${_libs};${L_LINK}")
endfunction()

lucha_web_library(Threads::Threads)
lucha_web_library(nlohmann_json::nlohmann_json)
lucha_web_library(box2d::box2d LIBS box2d)
# Emscripten's own OpenAL on Web Audio; the extensions of the desktop's
# OpenAL Soft are stubs (engine/platform/WebOpenAlSoft.cpp).
lucha_web_library(OpenAL::OpenAL LINK -lopenal)
lucha_web_library(PkgConfig::SDL2 LIBS SDL2_ttf SDL2_image SDL2 freetype INCLUDES ${_p}/include/SDL2)
lucha_web_library(PkgConfig::SNDFILE LIBS sndfile vorbisenc vorbisfile vorbis FLAC opus ogg)
lucha_web_library(PkgConfig::ZSTD LIBS zstd)
lucha_web_library(SQLite::SQLite3 LIBS sqlite3)
# libcurl is never opened in the page (engine/net/FetchTransport); its
# headers keep the desktop transport compiling.
set(CURL_INCLUDE_DIRS ${_p}/include)
