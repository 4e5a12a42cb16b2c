target_sources(brimwell_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RunAssociatedProgram.cpp)
target_sources(brimwell_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RunAssocProg.h
    ${CMAKE_CURRENT_LIST_DIR}/RunAssocProg.cpp)
