# Installation and the Debian package (cpack in the build folder). The two programs go to bin/ and
# the generated resources to share/zibbo, where an installed program finds them (host::Installation);
# beside them what a distribution asks of a package: the copyright of every bundled asset, the
# changelog, the manual pages, the desktop entry with its icons and the AppStream metadata. The
# libraries the programs link are found by dpkg-shlibdeps; the data packages are named below.
include(GNUInstallDirs)

set(app_id example.zibbo_phonics.zibbo)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_work ${PROJECT_BINARY_DIR}/packaging)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zibbo)

install(TARGETS zibbo zibbo-services RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ZIBBO_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zibbo)
install(FILES ${packaging}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/copyright DESTINATION ${doc_dir})

# A new version needs its entry in the changelog and in the metadata's releases before it builds.
file(STRINGS ${packaging}/changelog changelog_head LIMIT_COUNT 1)
file(READ ${packaging}/${app_id}.metainfo.xml metainfo)
if(NOT changelog_head MATCHES "^zibbo \\(${ZIBBO_VERSION}\\) " OR NOT metainfo MATCHES "<release version=\"${ZIBBO_VERSION}\"")
  message(FATAL_ERROR "packaging/changelog and packaging/${app_id}.metainfo.xml must begin with version ${ZIBBO_VERSION}")
endif()

# Debian keeps the changelog and manual pages compressed, without a time stamp (-n) so builds agree.
set(compressed "")
function(zibbo_compressed source output destination)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${output}"
    VERBATIM)
  install(FILES ${output} DESTINATION ${destination})
  set(compressed ${compressed} ${output} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${packaging_work})
zibbo_compressed(${packaging}/changelog ${packaging_work}/changelog.gz ${doc_dir})
foreach(program zibbo zibbo-services)
  zibbo_compressed(${packaging}/man/${program}.1 ${packaging_work}/${program}.1.gz ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The icon is Zibbo at rest, from the mascot's own drawing (a 400 × 460 page) centred on a square
# one: the scalable icon itself, and pictures of it at the usual sizes for menus that want them.
set(mascot_svg ${PROJECT_SOURCE_DIR}/assets/mascot/Zibbo/Zibbo.svg)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${mascot_svg})
file(READ ${mascot_svg} drawing)
set(page "width=\"400\" height=\"460\" viewBox=\"0 0 400 460\"")
string(FIND "${drawing}" "${page}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${mascot_svg} is no longer a 400 × 460 page; change the icon's square in ${CMAKE_CURRENT_LIST_FILE}")
endif()
string(REPLACE "${page}" "width=\"460\" height=\"460\" viewBox=\"-30 0 460 460\"" icon_drawing "${drawing}")
set(icon_svg ${packaging_work}/${app_id}.svg)
file(CONFIGURE OUTPUT ${icon_svg} CONTENT "${icon_drawing}")
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(icons "")
foreach(size 48 128 256)
  set(icon ${packaging_work}/${size}/${app_id}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_work}/${size}
    COMMAND rsvg-convert -w ${size} -h ${size} -o ${icon} ${icon_svg}
    DEPENDS ${icon_svg}
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND icons ${icon})
endforeach()
add_custom_target(zibbo_packaging ALL DEPENDS ${icons} ${compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zibbo)
set(CPACK_PACKAGE_VERSION ${ZIBBO_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Phonics practice for young children with Zibbo")
# Lines of at most 80 characters, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Zibbo, a friendly cartoon mascot, leads a child of four to seven through the"
  "42 letter sounds of English in seven sets of six. The child hears a word,"
  "sees its picture, holds the record button and says it; a pronunciation"
  "scorer decides praise, a pass or another go."
  ""
  "A parent signs the family in and adds the children; each child's progress"
  "and recordings stay on the computer. The app brings its own local services"
  "(zibbo-services), so it works without the internet.")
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
