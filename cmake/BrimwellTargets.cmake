# Compiler warnings for every target of ours. The libraries pass them on (PUBLIC), and the
# helpers below link them too, so a new program or test gets them without asking. Qt's headers
# come in through imported targets and are therefore -isystem: their warnings do not count.
option(BRIMWELL_WERROR "Treat compiler warnings as errors (the test command turns this on)" OFF)
add_library(brimwell_warnings INTERFACE)
target_compile_options(brimwell_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    $<$<BOOL:${BRIMWELL_WERROR}>:-Werror>)

# brimwell_add_executable(name source...): a program of ours (the application, a stand-in
# program, a benchmark, a fuzz target), with the warnings on.
function(brimwell_add_executable name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE brimwell_warnings)
endfunction()
