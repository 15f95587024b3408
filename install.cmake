# What `make install` puts under the prefix, and the Debian package `make
# package` builds of the same files.
#
#   bin/lfx, bin/LFX120 (a link to lfx: the name saved batch files call),
#   bin/lfview
#   bin/lfweb and share/lanternfolio/web/ (the viewer's files for the
#     browser, which lfweb finds from the directory it runs from, taken from
#     the web build, make web); without a web build both are left out
#   share/man/man1/lfx.1, lfview.1, lfweb.1
#   share/lanternfolio/LFX.CFG, TOUR.TXT (the configuration an installed lfx
#     finds beside its own bin/, and the bundled tour)
#   share/doc/lanternfolio/README.md
#
# lfx finds share/lanternfolio/LFX.CFG from the directory it runs from, so
# the bin and share folders must stay side by side under one prefix (a
# relocated prefix works; a separate --bindir does not).
include(GNUInstallDirs)

install(TARGETS lfx lfview RUNTIME DESTINATION bin)
install(FILES ${PROJECT_BINARY_DIR}/compiler/LFX120 DESTINATION bin)
install(CODE "
  if(EXISTS \"${LF_WEB_BUILD}/web/files/lfview.wasm\")
    file(INSTALL \"$<TARGET_FILE:lfweb>\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/bin\"
         USE_SOURCE_PERMISSIONS)
  endif()")
foreach(name lanternfolio.css lanternfolio.js lfstatic.css lfview.js lfview.wasm)
  install(FILES ${LF_WEB_BUILD}/web/files/${name} DESTINATION share/lanternfolio/web OPTIONAL)
endforeach()
install(FILES man/lfx.1 man/lfview.1 man/lfweb.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES examples/LFX.CFG examples/TOUR.TXT DESTINATION share/lanternfolio)
install(FILES README.md DESTINATION share/doc/lanternfolio)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanternfolio)
set(CPACK_PACKAGE_VENDOR "Lanternfolio")
set(CPACK_PACKAGE_CONTACT "Lanternfolio maintainers <maintainers@lanternfolio.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hypertext compiler and viewer for text terminals")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Lanternfolio compiles plain-text hypertext sources (frames of text with buttons between "
    "backslashes) with lfx into a database and index, and shows them with lfview as stacked "
    "framed windows on an 80 x 25 terminal screen, read with the keyboard or the mouse.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
