# Run by cpack before it makes the .deb: every date inside the package (the archive members and
# each file's time) is SOURCE_DATE_EPOCH, set here to the sources' date when the caller set
# none, so that two builds of one commit make the same bytes.
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
motifs_source_date(epoch "${CPACK_MOTIFS_GIT}" "${CPACK_MOTIFS_SOURCE_DIR}"
                   "${CPACK_MOTIFS_RELEASE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
