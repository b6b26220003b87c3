# Run by cpack once the files are staged and before the .deb is made of them: Debian asks
# every package for a changelog, and its entry is signed by the package's maintainer, whom
# only cpack knows for sure (see deb_maintainer.cmake).
set(doc_dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT IS_DIRECTORY "${doc_dir}")
    message(FATAL_ERROR "The staged package has no ${doc_dir}")
endif()
set(changelog "${CPACK_TOPLEVEL_DIRECTORY}/changelog")
file(WRITE "${changelog}"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * The first release: the editor, its scene and object files, and\n"
     "    motifs-export.\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${CPACK_MOTIFS_RELEASE_DATE}\n")
# -n keeps the archive the same from build to build.
execute_process(COMMAND gzip -9 -n -c "${changelog}" OUTPUT_FILE "${doc_dir}/changelog.gz"
                RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip failed on the changelog: ${gzip_status}")
endif()
file(CHMOD "${doc_dir}/changelog.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
