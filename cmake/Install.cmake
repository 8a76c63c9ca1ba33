# Zorvik as a Linux desktop program: its application id, the icon built into
# the window, and what `cmake --install` puts under the prefix (GNU layout,
# /usr/local by default; DESTDIR is honoured). The Debian package is made
# from the same rules (Package.cmake).
include(GNUInstallDirs)
# The documentation folder is named after the program, not the CMake project
# (Zorvik), unless it was chosen.
if(CMAKE_INSTALL_DOCDIR STREQUAL "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/zorvik")
endif()

# The reverse-DNS id names the desktop entry, the icon and the AppStream
# metadata, and is the window's desktop file name, so that docks group the
# window with its menu entry. By default it is the home page's host turned
# round: zorvik.example.org gives org.example.zorvik.Zorvik.
string(REGEX REPLACE "^[a-zA-Z]+://([^/:]+).*$" "\\1" _zorvik_host "${ZORVIK_HOMEPAGE}")
string(REPLACE "." ";" _zorvik_labels "${_zorvik_host}")
list(REVERSE _zorvik_labels)
list(JOIN _zorvik_labels "." _zorvik_reversed)
set(ZORVIK_APP_ID "${_zorvik_reversed}.Zorvik" CACHE STRING "Reverse-DNS id of the desktop entry, icon and AppStream metadata")

set(ZORVIK_DIST ${CMAKE_SOURCE_DIR}/dist)
set(ZORVIK_ICON_SIZES 48 128 256)

# The window's icon is built in, so that it shows from the build folder too.
set(_zorvik_icon_files)
foreach(size IN LISTS ZORVIK_ICON_SIZES)
  list(APPEND _zorvik_icon_files ${ZORVIK_DIST}/icons/zorvik-${size}.png)
endforeach()
qt_add_resources(zorvik zorvik_icons PREFIX /icons BASE ${ZORVIK_DIST}/icons
  FILES ${_zorvik_icon_files})
target_compile_definitions(zorvik PRIVATE ZORVIK_APP_ID="${ZORVIK_APP_ID}")

# Every picture kind the window reads (app/SourceLoading.cpp), with the older
# names some file managers still give them, for "Open with" and the file
# managers' context menus.
set(_zorvik_mime_types image/jpeg image/bmp image/vnd.microsoft.icon image/x-icon image/emf image/x-emf
  image/wmf image/x-wmf image/png image/gif image/tiff image/webp image/heif image/heic image/avif image/jxl)
list(JOIN _zorvik_mime_types ";" ZORVIK_MIME_TYPES)
string(APPEND ZORVIK_MIME_TYPES ";")

configure_file(${ZORVIK_DIST}/zorvik.desktop.in ${CMAKE_BINARY_DIR}/dist/${ZORVIK_APP_ID}.desktop @ONLY)
configure_file(${ZORVIK_DIST}/zorvik.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${ZORVIK_APP_ID}.metainfo.xml @ONLY)

# The file managers' context menus: "Make web copies with Zorvik".
set(_zorvik_menus ${CMAKE_BINARY_DIR}/dist/menus)
configure_file(${ZORVIK_DIST}/menus/dolphin.desktop.in ${_zorvik_menus}/zorvik-web-copies.desktop @ONLY)
configure_file(${ZORVIK_DIST}/menus/nemo.nemo_action.in ${_zorvik_menus}/zorvik-web-copies.nemo_action @ONLY)
configure_file(${ZORVIK_DIST}/menus/nautilus.py.in ${_zorvik_menus}/zorvik-web-copies.py @ONLY)
configure_file(${ZORVIK_DIST}/menus/thunar-uca.xml.in ${_zorvik_menus}/thunar-uca.xml @ONLY)

install(TARGETS zorvik)
# zorvik-batch installs itself, from cli/, to the same default place (bin).
install(FILES ${CMAKE_BINARY_DIR}/dist/${ZORVIK_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${ZORVIK_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZORVIK_DIST}/zorvik.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZORVIK_APP_ID}.svg)
foreach(size IN LISTS ZORVIK_ICON_SIZES)
  install(FILES ${ZORVIK_DIST}/icons/zorvik-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ZORVIK_APP_ID}.png)
endforeach()
install(FILES ${ZORVIK_DIST}/zorvik.1 ${ZORVIK_DIST}/zorvik-batch.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZORVIK_DIST}/zorvik-batch.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zorvik-batch)
# Dolphin (KDE Frameworks 5.85 and later), Nemo and Nautilus (Debian's
# python3-nautilus) read these from the system's data folder; Thunar reads
# custom actions only from each user's own uca.xml, for which a sample is
# installed.
install(FILES ${_zorvik_menus}/zorvik-web-copies.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus)
install(FILES ${_zorvik_menus}/zorvik-web-copies.nemo_action DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
install(FILES ${_zorvik_menus}/zorvik-web-copies.py DESTINATION ${CMAKE_INSTALL_DATADIR}/nautilus-python/extensions)
install(FILES ${_zorvik_menus}/thunar-uca.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvik)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
