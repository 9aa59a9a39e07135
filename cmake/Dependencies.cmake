# System libraries (Debian 12 packages installed by scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(msgpack REQUIRED)  # target msgpackc-cxx
find_package(fmt REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
# libcurl's headers alone: the web client opens the library when its first client is made, so
# commands that send nothing do not load it (a test that calls curl itself links CURL::libcurl).
add_library(cb_curl_headers INTERFACE)
target_include_directories(cb_curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
find_package(Boost REQUIRED)
if(CB_BENCH)
  find_package(benchmark REQUIRED)
endif()
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
# SDL2 with SDL2_ttf and SDL2_image as one target, without the -D_REENTRANT of their pkg-config
# flags: glibc has no use for it, and a define on the test programs would keep them from the
# shared precompiled header. Headers only: the renderer and the window open SDL2, SDL2_ttf and
# SDL2_image by name when they first need a surface, a window, a font or an image, so commands
# that draw nothing do not load them.
pkg_check_modules(SDL2 REQUIRED sdl2 SDL2_ttf SDL2_image)
pkg_check_modules(SDL2CORE REQUIRED sdl2)
add_library(cb_sdl2 INTERFACE)
target_include_directories(cb_sdl2 SYSTEM INTERFACE ${SDL2_INCLUDE_DIRS})
# SDL2 itself linked, for the tests and benchmarks that call it directly (the program does not).
add_library(cb_sdl2_linked INTERFACE)
target_link_libraries(cb_sdl2_linked INTERFACE cb_sdl2 ${SDL2CORE_LINK_LIBRARIES})
# SDL2_mixer's headers for the audio toolkit, which opens SDL2 and the mixer when it opens audio.
pkg_check_modules(SDL2MIXER REQUIRED sdl2 SDL2_mixer)
add_library(cb_sdl2_mixer INTERFACE)
target_include_directories(cb_sdl2_mixer SYSTEM INTERFACE ${SDL2MIXER_INCLUDE_DIRS})
# librsvg with cairo for the content build's icon atlases, on its own so only that tool links it.
pkg_check_modules(RSVG REQUIRED librsvg-2.0 fontconfig)
add_library(cb_rsvg INTERFACE)
target_include_directories(cb_rsvg SYSTEM INTERFACE ${RSVG_INCLUDE_DIRS})
target_link_libraries(cb_rsvg INTERFACE ${RSVG_LINK_LIBRARIES})
# libvorbis (encoder and file reader) for the content build's sounds, on its own so only that tool links it.
pkg_check_modules(VORBIS REQUIRED vorbisenc vorbisfile vorbis ogg)
add_library(cb_vorbis INTERFACE)
target_include_directories(cb_vorbis SYSTEM INTERFACE ${VORBIS_INCLUDE_DIRS})
target_link_libraries(cb_vorbis INTERFACE ${VORBIS_LINK_LIBRARIES})
# FFmpeg's libraries: encoding the prologue video at content build (tools/video_make) links them;
# the game's player (platform/video) takes only their headers and opens the libraries when it
# prepares its first video, so no other command pays for loading them.
pkg_check_modules(FFMPEG REQUIRED libavformat libavcodec libswscale libswresample libavutil)
add_library(cb_ffmpeg_headers INTERFACE)
target_include_directories(cb_ffmpeg_headers SYSTEM INTERFACE ${FFMPEG_INCLUDE_DIRS})
add_library(cb_ffmpeg INTERFACE)
target_link_libraries(cb_ffmpeg INTERFACE cb_ffmpeg_headers ${FFMPEG_LINK_LIBRARIES})
