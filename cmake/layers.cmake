# The layers of the program and the one way their includes may run:
#   app -> game -> platform, app -> backend -> platform.
# crosstown_layer() builds a folder into a library and refuses, at configure time, any include of a
# folder that the layer may not see.

set(CROSSTOWN_GAME_FOLDERS foundation ui openworld career monetisation promotion gallery)

function(crosstown_check_includes layer)
    cmake_parse_arguments(C "" "" "FILES;MAY_INCLUDE" ${ARGN})
    foreach(file IN LISTS C_FILES)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]*)/?.*\".*$" "\\1" top "${line}")
            string(REGEX MATCH "/" nested "${line}")
            if(NOT nested)
                continue()  # a file beside the includer
            endif()
            list(FIND C_MAY_INCLUDE "${top}" found)
            if(found EQUAL -1)
                message(FATAL_ERROR "${file}: the ${layer} layer may not include \"${top}/...\"")
            endif()
        endforeach()
    endforeach()
endfunction()

# crosstown_layer(TARGET FOLDERS dir... MAY_INCLUDE top... LINKS lib...)
function(crosstown_layer target)
    cmake_parse_arguments(L "" "" "FOLDERS;MAY_INCLUDE;LINKS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS L_FOLDERS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
        list(APPEND sources ${found})
    endforeach()
    crosstown_check_includes(${target} FILES ${sources} MAY_INCLUDE ${L_MAY_INCLUDE})
    if(NOT sources)
        # A layer with nothing in it yet still links.
        set(sources ${CMAKE_BINARY_DIR}/empty_${target}.cpp)
        file(WRITE ${sources} "")
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${L_LINKS})
endfunction()
