# Installs Tintwell like any desktop program (cmake --install) and packs the same tree as a
# Debian package (cpack -G DEB in the build folder):
#   bin/tintwell                                   the program
#   share/applications/, share/metainfo/           the menu entry and the software-centre entry
#   share/icons/hicolor/{16x16,32x32,48x48,scalable}/apps/
#   share/man/man1/tintwell.1.gz, share/doc/tintwell/{copyright,changelog.gz}

if(NOT TARGET tintwell)
    return() # a build without the Qt layer has nothing to install
endif()

include(GNUInstallDirs)

set(TINTWELL_APP_ID io.github.tintwell.Tintwell)
set(tintwell_packaging ${CMAKE_CURRENT_LIST_DIR})
set(tintwell_packaging_build ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS tintwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${tintwell_packaging}/${TINTWELL_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tintwell_packaging}/${TINTWELL_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16x16 32x32 48x48)
    install(FILES ${tintwell_packaging}/icons/${size}/${TINTWELL_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${tintwell_packaging}/icons/scalable/${TINTWELL_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages and the changelog are installed compressed, as Debian expects them; -n keeps
# the name and time out of the archive, so the same sources give the same bytes.
configure_file(${tintwell_packaging}/changelog.in ${tintwell_packaging_build}/changelog @ONLY)
find_program(TINTWELL_GZIP gzip REQUIRED)
set(tintwell_compressed)
foreach(pair "tintwell.1|${tintwell_packaging}/tintwell.1" "changelog|${tintwell_packaging_build}/changelog")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    add_custom_command(OUTPUT ${tintwell_packaging_build}/${name}.gz
        COMMAND ${TINTWELL_GZIP} -9nc ${source} > ${tintwell_packaging_build}/${name}.gz
        DEPENDS ${source}
        COMMENT "Compressing ${name}")
    list(APPEND tintwell_compressed ${tintwell_packaging_build}/${name}.gz)
endforeach()
add_custom_target(tintwell_packaging_files ALL DEPENDS ${tintwell_compressed})

install(FILES ${tintwell_packaging_build}/tintwell.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${tintwell_packaging}/copyright ${tintwell_packaging_build}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tintwell)

# The Debian package. dpkg-shlibdeps derives the library dependencies from the binaries; the
# X11 platform plugin and the ICO reader that the windows need ship with libqt6gui6, which the
# program links, so no plugin package has to be named by hand. What the program opens only at
# run time is named here: libwayland-client, loaded with dlopen when the picker first asks a
# Wayland compositor where its outputs lie (shlibdeps cannot see it), and the desktop portal,
# which takes the picker's screenshot on a Wayland desktop (without it the picker falls back to
# the X11 windows alone, so it is recommended, not required).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tintwell developers")
set(CPACK_PACKAGE_CONTACT "The Tintwell developers <tintwell@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop colour picker")
# Lines of the long description stay within 80 columns; CPack indents them for the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tintwell edits a colour as red, green and blue, each with a slider, a decimal"
    "field and a hexadecimal field that always agree, in two slots: a background"
    "and a foreground colour. Colours come from the 216 web-safe colours, from a"
    "row of 36 colours of your own, or from any pixel of the screen."
    ""
    "One click copies the colour as text in a format of your own, such as #FF8000"
    "or 255, 128, 0, and the text stays on the clipboard after the program ends."
    "The window can stay above all others.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/tintwell/Tintwell")
# The MIT licence, for the generators that show one; a Debian package carries it in
# /usr/share/doc/tintwell/copyright, installed above.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libwayland-client0)
# The desktop portal takes the picture on Wayland desktops; Qt's translations give the fields'
# standard menu in the desktop's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-desktop-portal, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
