# A folder's headers are reached as "<folder>/<name>.h" through a folder of
# links in the build tree that holds that source folder's headers alone (not
# its subfolders'). A target given this root finds those headers and no
# others: nothing else of src/ is on its include path.
function(ostrel_header_root out folder)
    string(REPLACE "/" "-" key "${folder}")
    get_filename_component(name "${folder}" NAME)
    set(root "${PROJECT_BINARY_DIR}/headers/${key}")
    file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.h")
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}/${name}")
    foreach(header IN LISTS headers)
        get_filename_component(file "${header}" NAME)
        file(CREATE_LINK "${header}" "${root}/${name}/${file}" SYMBOLIC)
    endforeach()
    set(${out} "${root}" PARENT_SCOPE)
endfunction()

# A floor's library from the sources of its folder (main.cpp is the
# program's, not the library's), showing its own headers to whatever links
# it.
function(ostrel_floor target folder)
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${target} STATIC ${sources})
    ostrel_header_root(root ${folder})
    target_include_directories(${target} PUBLIC "${root}")
    target_link_libraries(${target} PRIVATE ostrel_warnings)
endfunction()
