# The browser build, configured with Emscripten's emcmake (./scripts/web does
# it all): the web backend, the game and the page, in the build folder:
# index.html, firstfolk.js, .wasm and .data (the tables and the fonts), the
# web app manifest, the icon and the service worker.

# The fonts, cut down to what the game can show: every character of the
# tables and of the sources, ASCII, kana and the full-width forms. A text
# with anything else leaves that character out and logs it once.
find_file(FIRSTFOLK_TEXT_FONT ipaexg.ttf PATHS /usr/share/fonts/opentype/ipaexfont-gothic REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(FIRSTFOLK_ICON_FONT fontawesome-webfont.ttf PATHS /usr/share/fonts/truetype/font-awesome REQUIRED
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(PYFTSUBSET pyftsubset REQUIRED NO_CMAKE_FIND_ROOT_PATH)
file(GLOB_RECURSE FONT_TEXT_SOURCES CONFIGURE_DEPENDS data/Csv/*.csv src/*.h src/*.cpp)
set(WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
add_custom_command(
  OUTPUT ${WEB_FONTS}/text.ttf ${WEB_FONTS}/icons.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_FONTS}
  COMMAND ${CMAKE_COMMAND} -E cat ${FONT_TEXT_SOURCES} > ${CMAKE_BINARY_DIR}/font-characters.txt
  COMMAND ${PYFTSUBSET} ${FIRSTFOLK_TEXT_FONT} --text-file=${CMAKE_BINARY_DIR}/font-characters.txt
          --unicodes=U+0020-007E,U+00A0-00FF,U+2000-206F,U+3000-30FF,U+FF00-FFEF --layout-features=*
          --output-file=${WEB_FONTS}/text.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${FIRSTFOLK_ICON_FONT} ${WEB_FONTS}/icons.ttf
  DEPENDS ${FONT_TEXT_SOURCES}
  COMMENT "Cutting the fonts down to the game's characters"
  VERBATIM)
add_custom_target(web_fonts DEPENDS ${WEB_FONTS}/text.ttf ${WEB_FONTS}/icons.ttf)

add_executable(firstfolk-web src/app/WebMain.cpp src/app/WebProbe.cpp src/app/FrameBench.cpp)
firstfolk_include_root(firstfolk-web app ${CMAKE_SOURCE_DIR}/src/app)
set_target_properties(firstfolk-web PROPERTIES OUTPUT_NAME firstfolk SUFFIX .js)
add_dependencies(firstfolk-web web_fonts)
target_link_libraries(firstfolk-web PRIVATE game platform_web)
target_link_options(firstfolk-web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/Csv@/data/Csv"
  "SHELL:--preload-file ${WEB_FONTS}@/fonts")
set_property(TARGET firstfolk-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js
             ${WEB_FONTS}/text.ttf)

# The page around the program.
set(WEB_PAGE_FILES)
foreach(page index.html sw.js manifest.webmanifest icon.svg)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page} ${CMAKE_BINARY_DIR}/${page}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${page})
  list(APPEND WEB_PAGE_FILES ${CMAKE_BINARY_DIR}/${page})
endforeach()
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_FILES})
