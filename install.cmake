# What `make install` puts under the prefix, and the Debian package `make
# package` builds of the same files.
#
#   bin/lfx, bin/LFX120 (a link to lfx: the name saved batch files call),
#   bin/lfview
#   bin/lfweb and share/lanternfolio/web/ (the viewer's files for the
#     browser, lfview.js and lfview.wasm also compressed, which lfweb finds
#     from the directory it runs from, taken from the web build, make web);
#     without a web build both are left out
#   share/man/man1/lfx.1, lfview.1, lfweb.1, with @PREFIX@ in them replaced
#     by the prefix they are installed under, so that the paths they give
#     are the installed ones (compressed in the package, as Debian's are,
#     with LFX120.1.gz a link to lfx.1.gz)
#   share/lanternfolio/LFX.CFG, TOUR.TXT (the configuration an installed lfx
#     finds beside its own bin/, and the bundled tour)
#   share/doc/lanternfolio/README.md, copyright (and in the package the
#     changelog.Debian.gz Debian asks for)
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
foreach(name lanternfolio.css lanternfolio.js lfstatic.css lfview.js lfview.js.gz lfview.wasm
             lfview.wasm.gz)
  install(FILES ${LF_WEB_BUILD}/web/files/${name} DESTINATION share/lanternfolio/web OPTIONAL)
endforeach()
# The prefix is known only when the install runs (make install PREFIX=...,
# /usr in the package), so the pages are filled in then, straight into
# their destination.
install(CODE "
  foreach(page lfx lfview lfweb)
    file(READ \"${PROJECT_SOURCE_DIR}/man/\${page}.1\" text)
    string(REPLACE \"@PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" text \"\${text}\")
    set(page_file \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/\${page}.1\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${page_file}\")
    file(WRITE \"\$ENV{DESTDIR}\${page_file}\" \"\${text}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${page_file}\")
  endforeach()")
install(FILES examples/LFX.CFG examples/TOUR.TXT DESTINATION share/lanternfolio)
install(FILES README.md package/copyright DESTINATION share/doc/lanternfolio)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanternfolio)
set(CPACK_PACKAGE_VENDOR "Lanternfolio")
set(CPACK_PACKAGE_CONTACT "Lanternfolio maintainers <maintainers@lanternfolio.invalid>")
# The package's own revision of the upstream version: 1.20-1.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hypertext compiler and viewer for text terminals")
# Lines of at most 80 characters, as Debian's control file wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Lanternfolio compiles plain-text hypertext sources (frames of text with\n"
    "buttons between backslashes) with lfx into a database and index, and shows\n"
    "them with lfview as stacked framed windows on an 80 x 25 terminal screen,\n"
    "read with the keyboard or the mouse.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The staged files made into what Debian expects of a package: manual pages
# compressed, and a changelog (package/debian_files.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/package/debian_files.cmake)
include(CPack)
