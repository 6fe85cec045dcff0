# Installation and the Debian package (cpack in the build folder). The two programs go to bin/ and
# the generated resources to share/zibbo, where an installed program finds them (host::Installation);
# the desktop entry shows Zibbo, drawn from the mascot's own drawing at the usual icon sizes. The
# libraries the programs link are found by dpkg-shlibdeps; the data packages are named below.
include(GNUInstallDirs)

install(TARGETS zibbo zibbo-services RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ZIBBO_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zibbo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zibbo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The drawing shows Zibbo at rest on a 400 × 460 page; the icon centres it on a square one. librsvg
# reads a referenced drawing only beside the file that refers to it, so a copy goes there.
set(icon_work ${PROJECT_BINARY_DIR}/packaging)
set(mascot_svg ${PROJECT_SOURCE_DIR}/assets/mascot/Zibbo/Zibbo.svg)
file(CONFIGURE OUTPUT ${icon_work}/zibbo-icon.svg CONTENT
  "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"460\" height=\"460\" viewBox=\"-30 0 460 460\"><image width=\"400\" height=\"460\" xlink:href=\"Zibbo.svg\"/></svg>\n")
set(icons "")
foreach(size 48 128 256)
  set(icon ${icon_work}/${size}/zibbo.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E copy ${mascot_svg} ${icon_work}/Zibbo.svg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_work}/${size}
    COMMAND rsvg-convert -w ${size} -h ${size} -o ${icon} ${icon_work}/zibbo-icon.svg
    DEPENDS ${mascot_svg} ${icon_work}/zibbo-icon.svg
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND icons ${icon})
endforeach()
add_custom_target(zibbo_icons ALL DEPENDS ${icons})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zibbo)
set(CPACK_PACKAGE_VERSION ${ZIBBO_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Phonics practice for young children with Zibbo")
set(CPACK_PACKAGE_DESCRIPTION "Zibbo leads a child through 42 phonics: the child hears a word, holds the record \
button and says it, and a local pronunciation scorer decides praise, a pass or a retry. Runs offline on its own \
local services (zibbo-services).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps its debug information; the package does not carry it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zibbo Phonics developers <${ZIBBO_SUPPORT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read or loaded at run time, so no library dependency brings them: the font the labels are set in,
# the scorer's acoustic model and dictionary, and the GStreamer elements of the camera's pipeline
# (its test pattern, conversion and app sink). The Noto faces only cover letters Andika lacks; a
# real camera needs v4l2src from the good plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-sil-andika, pocketsphinx-en-us, gstreamer1.0-plugins-base")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, gstreamer1.0-plugins-good")
include(CPack)
