# What "cmake --install" puts on a Debian-based desktop, and the .deb CPack makes of it. The
# program carries its pictures, help pages and default files inside itself; these are the files
# the desktop needs around it.
include(GNUInstallDirs)

set(TAVLO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TAVLO_APP_ID example.tavlo.Tavlo)
set(_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_out})

install(TARGETS tavlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TAVLO_PACKAGING_DIR}/tavlo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVLO_PACKAGING_DIR}/icons/tavlo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${TAVLO_PACKAGING_DIR}/tavlo-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tavlo.xml)
configure_file(${TAVLO_PACKAGING_DIR}/${TAVLO_APP_ID}.metainfo.xml ${_out}/${TAVLO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_out}/${TAVLO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TAVLO_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# the manual page and the changelog go compressed, as Debian's policy has them
set(_generated ${_out}/tavlo.1.gz ${_out}/changelog.gz)
add_custom_command(OUTPUT ${_out}/tavlo.1.gz COMMAND gzip -9n -c ${TAVLO_PACKAGING_DIR}/tavlo.1 > ${_out}/tavlo.1.gz
                   DEPENDS ${TAVLO_PACKAGING_DIR}/tavlo.1 VERBATIM)
add_custom_command(OUTPUT ${_out}/changelog.gz COMMAND gzip -9n -c ${TAVLO_PACKAGING_DIR}/changelog > ${_out}/changelog.gz
                   DEPENDS ${TAVLO_PACKAGING_DIR}/changelog VERBATIM)
install(FILES ${_out}/tavlo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# the icon in the sizes menus and docks ask for, drawn from the one SVG
set(TAVLO_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  foreach(size ${TAVLO_ICON_SIZES})
    set(_png ${_out}/icons/${size}x${size}/tavlo.png)
    add_custom_command(OUTPUT ${_png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${size}x${size}
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${_png} ${TAVLO_PACKAGING_DIR}/icons/tavlo.svg
                       DEPENDS ${TAVLO_PACKAGING_DIR}/icons/tavlo.svg VERBATIM)
    list(APPEND _generated ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert not found: the PNG icons are left out (./package.sh installs it)")
endif()
add_custom_target(tavlo_packaging DEPENDS ${_generated})

set(CPACK_PACKAGE_NAME tavlo)
set(CPACK_PACKAGE_VENDOR "Tavlo developers")
set(CPACK_PACKAGE_CONTACT "Tavlo developers <tavlo@tavlo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "equipment and fixed-asset ledger (设备管理系统)")
set(CPACK_PACKAGE_DESCRIPTION "Tavlo keeps the equipment (fixed-asset) ledger of an organisation:
one record for every piece of equipment with its moves, repairs, depreciation,
maintenance plans, stock-takes, spare parts, statistics and reports. The
windows are in Chinese. One computer works with the built-in database; several
workstations share one ledger on a PostgreSQL server.")
# making the package installs what package.sh built; it does not build the tests first
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_FILE_NAME_DEFAULT OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tavlo.example")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the database drivers, the display plug-ins and the Chinese font are loaded, not linked, so
# dpkg-shlibdeps cannot see them
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, postgresql-client, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-odbc, tdsodbc")
include(CPack)
