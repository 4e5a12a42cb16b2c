# gzip_tmp(): gzips ${OUT}.tmp into ${OUT} and removes ${OUT}.tmp. -n: no name or time stamp, so
# that the same text gives the same bytes.
function(gzip_tmp)
    find_program(GZIP gzip REQUIRED)
    execute_process(COMMAND ${GZIP} -9nc ${OUT}.tmp OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
    file(REMOVE ${OUT}.tmp)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip failed: ${status}")
    endif()
endfunction()
