# The date of the sources, for everything a build or a package dates: SOURCE_DATE_EPOCH when the
# caller sets it, else the last commit's, else (outside a git checkout) the release's. Included
# by the build, by cpack's deb_date.cmake and by dated_rcc.cmake when they run.

# The release's date in seconds since 1970 (12:00 UTC on the day packaging/CMakeLists.txt names).
set(MOTIFS_RELEASE_EPOCH 1797940800)

# motifs_source_date(OUT GIT SOURCE_DIR FALLBACK): sets OUT to the date, in seconds since 1970;
# GIT may be empty when git is not installed.
function(motifs_source_date out git source fallback)
    if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
        set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
        return()
    endif()
    set(epoch "")
    if(git)
        execute_process(COMMAND "${git}" -C "${source}" log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE git_status ERROR_QUIET)
        if(NOT git_status EQUAL 0)
            set(epoch "")
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        set(epoch "${fallback}")
    endif()
    set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
