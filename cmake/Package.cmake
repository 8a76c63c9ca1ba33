# The Debian package, made by `cpack -G DEB` (scripts/package.sh) from the
# install rules, under /usr. The libraries it needs are found by
# dpkg-shlibdeps; the fonts are named here, since the programs open them by
# path or through fontconfig and no linker sees them:
#   fonts-wine         Tahoma for captions (formats/FontFaces.cpp)
#   fonts-urw-base35   the faces libwmf draws WMF text with
#   fonts-dejavu-core  what fontconfig gives EMF text (librsvg) when the
#                      metafile's own face is missing
#   fonts-noto-core    caption letters Tahoma lacks: Greek, Cyrillic,
#                      Devanagari, Thai, Georgian, Ethiopic... (FontFaces.cpp)
#   fonts-noto-cjk     caption letters in Chinese, Japanese and Korean
set(CPACK_PACKAGE_NAME zorvik)
# Values reach CPack as written, quotes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_VENDOR "The Zorvik developers")
set(CPACK_PACKAGE_CONTACT "The Zorvik developers <zorvik@${_zorvik_host}>" CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make web-ready copies of pictures")
set(CPACK_PACKAGE_DESCRIPTION "Zorvik keeps a narrow, always-on-top window open: pictures dropped on it
(JPEG, BMP, ICO, EMF, WMF) are copied into resized JPEGs, cut to 4:3, in up
to three formats (long side, rounded corners, caption, JPEG quality), into a
\"Zorvik\" sub-folder beside each source. zorvik-batch does the same from
scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZORVIK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS 
    "fonts-wine, fonts-urw-base35, fonts-dejavu-core, fonts-noto-core, fonts-noto-cjk")
# The libraries the programs open when first needed (HEIF, JPEG XL, WebP,
# AVIF, the metafiles': codecs/*Library.h) are in no list the linker wrote,
# which is all dpkg-shlibdeps reads: the packages that hold the files built
# against are named here.
get_property(opened GLOBAL PROPERTY ZORVIK_OPENED_LIBRARIES)
find_program(ZORVIK_DPKG_QUERY dpkg-query)
set(openedPackages "")
foreach(file IN LISTS opened)
  if(NOT ZORVIK_DPKG_QUERY)
    break()
  endif()
  execute_process(COMMAND ${ZORVIK_DPKG_QUERY} -S "${file}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                  ERROR_QUIET)
  if(failed OR NOT owner MATCHES "^([^:, ]+)")
    message(WARNING "No Debian package holds ${file}: the package will not depend on it")
  else()
    list(APPEND openedPackages "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES openedPackages)
foreach(package IN LISTS openedPackages)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${package}")
endforeach()
# Qt's own translations, so that its colour and file dialogs speak the window's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# What runs the Nautilus extension of the context menu ("Make web copies").
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-nautilus")
include(CPack)
