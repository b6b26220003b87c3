# Runs Qt's resource compiler with SOURCE_DATE_EPOCH set to the sources' date, at build time:
# rcc stores each file's modification time in the program, which is the checkout's unless that
# variable says otherwise, so two clones would build different programs.
# Usage: cmake -DRCC=... -DGIT=... -DSOURCE_DIR=... -DFALLBACK=... -DOUTPUT=... -DQRC=...
#              -DNAME=... -P dated_rcc.cmake
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
motifs_source_date(epoch "${GIT}" "${SOURCE_DIR}" "${FALLBACK}")
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
execute_process(COMMAND "${RCC}" --name "${NAME}" --output "${OUTPUT}" "${QRC}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "rcc failed on ${QRC}: ${status}")
endif()
