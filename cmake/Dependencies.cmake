# Imported targets for the Debian packages the client is built on, named deps::<what>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(dep_pkg name)
  pkg_check_modules(PKG_${name} REQUIRED IMPORTED_TARGET ${ARGN})
  add_library(deps::${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(deps::${name} INTERFACE PkgConfig::PKG_${name})
endfunction()

dep_pkg(sdl sdl2)
dep_pkg(gles glesv2)
dep_pkg(egl egl)
dep_pkg(lua luajit)
dep_pkg(zlib zlib)
dep_pkg(minizip minizip)
dep_pkg(webp libwebp)
dep_pkg(tinyxml2 tinyxml2)
dep_pkg(png libpng)
dep_pkg(jpeg libjpeg)
dep_pkg(curl libcurl)
dep_pkg(ssl openssl)
dep_pkg(sqlite sqlite3)
dep_pkg(freetype freetype2)
dep_pkg(fontconfig fontconfig)
dep_pkg(openal openal)
dep_pkg(sndfile sndfile)

add_library(deps::tolua STATIC IMPORTED GLOBAL)
set_target_properties(deps::tolua PROPERTIES IMPORTED_LOCATION /usr/lib/libtolua++5.1.a
                      INTERFACE_INCLUDE_DIRECTORIES /usr/include)
target_link_libraries(deps::tolua INTERFACE deps::lua)

find_program(TOLUA_GENERATOR tolua++5.1 REQUIRED)

add_library(deps::chipmunk INTERFACE IMPORTED GLOBAL)
target_include_directories(deps::chipmunk INTERFACE /usr/include/chipmunk)
target_link_libraries(deps::chipmunk INTERFACE chipmunk)

# Header-only packages.
add_library(deps::rapidjson INTERFACE IMPORTED GLOBAL)
add_library(deps::uthash INTERFACE IMPORTED GLOBAL)
