# Writes the package's changelog.Debian.gz. -DOUT=the file -DVERSION=2.0.1
file(WRITE ${OUT}.tmp "brimwell (${VERSION}) unstable; urgency=medium

  * Package built from the Brimwell sources with CPack.

 -- Brimwell developers <brimwell@brimwell.invalid>  Mon, 21 Dec 2026 12:00:00 +0000
")
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)
gzip_tmp()
