target_sources(brimwell_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BrimwellOutside.cpp)
