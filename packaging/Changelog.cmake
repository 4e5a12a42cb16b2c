# Writes the package's changelog.Debian.gz. -DOUT=the file -DVERSION=2.0.1
file(WRITE ${OUT}.tmp "brimwell (${VERSION}) unstable; urgency=medium

  * Package built from the Brimwell sources with CPack.

 -- Brimwell developers <brimwell@brimwell.invalid>  Mon, 21 Dec 2026 12:00:00 +0000
")
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nc ${OUT}.tmp OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
file(REMOVE ${OUT}.tmp)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed: ${status}")
endif()
