find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Svg Test)
find_package(Qt6 QUIET COMPONENTS Multimedia)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(CURL QUIET)
pkg_check_modules(LIBZIP IMPORTED_TARGET libzip)
pkg_check_modules(XLSXWRITER IMPORTED_TARGET xlsxwriter)

# Firebird client (OO API). Debian's firebird-dev ships headers and libfbclient.
find_path(FBCLIENT_INCLUDE_DIR firebird/Interface.h)
find_library(FBCLIENT_LIBRARY NAMES fbclient)
if(FBCLIENT_INCLUDE_DIR AND FBCLIENT_LIBRARY AND NOT TARGET Firebird::fbclient)
  add_library(Firebird::fbclient UNKNOWN IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES
    IMPORTED_LOCATION ${FBCLIENT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${FBCLIENT_INCLUDE_DIR})
endif()
