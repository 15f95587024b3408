# Run by CPack on the staged files before it builds the Debian package
# (CPACK_PRE_BUILD_SCRIPTS in install.cmake): what Debian asks of a package
# beyond the installed files.
#   - the manual pages compressed with gzip -9n (no name, no time stamp),
#     and LFX120.1.gz a link to lfx.1.gz, since bin/LFX120 is lfx;
#   - usr/share/doc/lanternfolio/changelog.Debian.gz for the package's
#     revision;
#   - every program stripped, lfweb too (it is installed by a rule of its
#     own, which CPACK_STRIP_FILES does not reach).
# CPACK_TEMPORARY_INSTALL_DIRECTORY is the staging directory.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

file(GLOB programs "${stage}/bin/*")
foreach(program ${programs})
  if(NOT IS_SYMLINK "${program}")
    execute_process(COMMAND strip --strip-unneeded "${program}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip could not strip ${program}")
    endif()
  endif()
endforeach()

set(man1 "${stage}/share/man/man1")
file(GLOB pages "${man1}/*.1")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${page}")
  endif()
endforeach()
file(CREATE_LINK lfx.1.gz "${man1}/LFX120.1.gz" SYMBOLIC)

set(doc "${stage}/share/doc/${CPACK_PACKAGE_NAME}")
set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
file(WRITE "${doc}/changelog.Debian"
     "${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium\n"
     "\n"
     "  * Lanternfolio ${CPACK_PACKAGE_VERSION}, packaged by make package.\n"
     "\n"
     " -- ${CPACK_PACKAGE_CONTACT}  Thu, 24 Dec 2026 00:00:00 +0000\n")
execute_process(COMMAND gzip -9nf "${doc}/changelog.Debian" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress the changelog")
endif()
