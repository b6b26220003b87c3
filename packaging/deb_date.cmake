# Run by cpack before it makes the .deb: every date inside the package (the archive members and
# each file's time) is SOURCE_DATE_EPOCH when it is set, so two builds of one commit make the
# same bytes. When the caller sets none, the last commit's date stands in; outside a git
# checkout, the release's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "")
    if(CPACK_MOTIFS_GIT)
        execute_process(COMMAND "${CPACK_MOTIFS_GIT}" -C "${CPACK_MOTIFS_SOURCE_DIR}" log -1
                                --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE git_status ERROR_QUIET)
        if(NOT git_status EQUAL 0)
            set(epoch "")
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        set(epoch "${CPACK_MOTIFS_RELEASE_EPOCH}")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
