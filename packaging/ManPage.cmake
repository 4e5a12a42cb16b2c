# Writes the manual page brimwell(1), gzipped, from what `brimwell --help` prints, so that the
# two never say different things. -DEXE=the program -DOUT=the .1.gz file -DVERSION=2.01
execute_process(COMMAND ${EXE} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXE} --help failed: ${status}")
endif()

function(roff_escape var text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    # A line starting with a point or an apostrophe would be read as a request.
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(section "")
set(description "")
set(entries "")
set(synopsis "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Usage: [^ ]+ (.*)$")
        roff_escape(synopsis "${CMAKE_MATCH_1}")
    elseif(line STREQUAL "Options:")
        set(section "OPTIONS")
        string(APPEND entries ".SH OPTIONS\n")
    elseif(line STREQUAL "Arguments:")
        set(section "ARGUMENTS")
        string(APPEND entries ".SH ARGUMENTS\n")
    elseif(section STREQUAL "")
        roff_escape(text "${line}")
        if(text STREQUAL "")
            string(APPEND description ".PP\n")
        else()
            string(APPEND description "${text}\n")
        endif()
    elseif(line MATCHES "^  ([^ ].*[^ ])  +([^ ].*)$")
        # "  -h, --help     Displays this help.": the option, then what it does.
        roff_escape(name "${CMAKE_MATCH_1}")
        roff_escape(text "${CMAKE_MATCH_2}")
        string(APPEND entries ".TP\n.B ${name}\n${text}\n")
    elseif(line MATCHES "^ +([^ ].*)$")
        roff_escape(text "${CMAKE_MATCH_1}")
        string(APPEND entries "${text}\n")
    endif()
endforeach()

string(REPLACE "\\;" ";" description "${description}")
string(REPLACE "\\;" ";" entries "${entries}")
# The first line of the description is the one-line summary. (string(REGEX REPLACE) with "^"
# would strip every line, since it anchors at each match it tries.)
string(FIND "${description}" "\n" eol)
string(SUBSTRING "${description}" 0 ${eol} summary)
math(EXPR eol "${eol} + 1")
string(SUBSTRING "${description}" ${eol} -1 description)
string(REGEX REPLACE "^Brimwell, an? " "" summary "${summary}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")

file(WRITE ${OUT}.tmp
".TH BRIMWELL 1 \"\" \"Brimwell ${VERSION}\" \"User Commands\"
.SH NAME
brimwell \\- ${summary}
.SH SYNOPSIS
.B brimwell
${synopsis}
.SH DESCRIPTION
${description}${entries}.SH FILES
.TP
.I ~/.config/brimwell/brimwell.ini
What is kept between sessions: the recent decks, the windows' places, the options of the
Configure window (the HEC\\-1 program among them).
.TP
.I /usr/lib/brimwell/
The program and the files it reads beside it: the help\\-page file COEDHEC1.HPG, the card data
CARDFIELDS.TXT, the read\\-me document and the sample decks.
")
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)
gzip_tmp()
