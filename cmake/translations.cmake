# The catalogues the wizard speaks with, compiled into the program: for each
# language in po/LINGUAS, Ostrel's own (po/<lang>.po) and wxWidgets' own
# translations reduced to the messages the wizard can show
# (po/wxstd-messages). Nothing is read from beside the program at run time.
#
# wxWidgets' translations come from the source package's locale/<lang>.po
# when OSTREL_WX_LOCALE_DIR names that folder (the dependency builds pass
# it), otherwise from Debian's wx3.2-i18n (its .mo files, decompiled).

set(OSTREL_WX_LOCALE_DIR "" CACHE PATH "wxWidgets' locale folder with <lang>.po files")

find_program(OSTREL_MSGFMT msgfmt REQUIRED)
find_program(OSTREL_MSGGREP msggrep REQUIRED)
find_program(OSTREL_MSGUNFMT msgunfmt REQUIRED)

file(STRINGS "${PROJECT_SOURCE_DIR}/po/LINGUAS" OSTREL_LANGUAGES REGEX "^[a-zA-Z_]+$")
set(OSTREL_WX_MESSAGES "${PROJECT_SOURCE_DIR}/po/wxstd-messages")
set(OSTREL_CATALOGUE_DIR "${PROJECT_BINARY_DIR}/catalogues")
file(MAKE_DIRECTORY "${OSTREL_CATALOGUE_DIR}")

# wxWidgets' catalogue for a language: the source package's .po, or
# Debian's .mo; a language neither has (Debian ships no plain "zh") takes
# the first regional catalogue of the same language that exists.
function(ostrel_wx_catalogue_source language out_kind out_path)
    set(names ${language})
    if(NOT language MATCHES "_")
        list(APPEND names ${language}_CN ${language}_TW)
    endif()
    foreach(name ${names})
        if(OSTREL_WX_LOCALE_DIR AND EXISTS "${OSTREL_WX_LOCALE_DIR}/${name}.po")
            set(${out_kind} po PARENT_SCOPE)
            set(${out_path} "${OSTREL_WX_LOCALE_DIR}/${name}.po" PARENT_SCOPE)
            return()
        endif()
        foreach(file wxstd-3.2.mo wxstd.mo)
            set(mo "/usr/share/locale/${name}/LC_MESSAGES/${file}")
            if(NOT OSTREL_WX_LOCALE_DIR AND EXISTS "${mo}")
                set(${out_kind} mo PARENT_SCOPE)
                set(${out_path} "${mo}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endforeach()
    message(FATAL_ERROR "No wxWidgets translation for ${language}: install wx3.2-i18n "
                        "(scripts/setup does) or set OSTREL_WX_LOCALE_DIR")
endfunction()

set(OSTREL_CATALOGUE_FILES "")
foreach(language ${OSTREL_LANGUAGES})
    set(own_po "${PROJECT_SOURCE_DIR}/po/${language}.po")
    set(own_mo "${OSTREL_CATALOGUE_DIR}/ostrel-${language}.mo")
    add_custom_command(
        OUTPUT "${own_mo}"
        COMMAND "${OSTREL_MSGFMT}" --check -o "${own_mo}" "${own_po}"
        DEPENDS "${own_po}"
        COMMENT "Compiling Ostrel's ${language} catalogue"
        VERBATIM)

    ostrel_wx_catalogue_source(${language} kind wx_source)
    set(wx_full "${OSTREL_CATALOGUE_DIR}/wxstd-${language}.full.po")
    set(wx_po "${OSTREL_CATALOGUE_DIR}/wxstd-${language}.po")
    set(wx_mo "${OSTREL_CATALOGUE_DIR}/wxstd-${language}.mo")
    if(kind STREQUAL "mo")
        set(decompile COMMAND "${OSTREL_MSGUNFMT}" -o "${wx_full}" "${wx_source}")
    else()
        set(decompile COMMAND "${CMAKE_COMMAND}" -E copy "${wx_source}" "${wx_full}")
    endif()
    add_custom_command(
        OUTPUT "${wx_mo}"
        ${decompile}
        # In the C locale (a bare machine, or env -i) msggrep reads the UTF-8
        # catalogues as ASCII and warns that its output may be wrong.
        COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8
                "${OSTREL_MSGGREP}" -K -E -f "${OSTREL_WX_MESSAGES}" -o "${wx_po}" "${wx_full}"
        COMMAND "${OSTREL_MSGFMT}" -o "${wx_mo}" "${wx_po}"
        DEPENDS "${wx_source}" "${OSTREL_WX_MESSAGES}"
        COMMENT "Reducing wxWidgets' ${language} catalogue to the wizard's messages"
        VERBATIM)
    list(APPEND OSTREL_CATALOGUE_FILES "ostrel:${language}:${own_mo}" "wxstd:${language}:${wx_mo}")
endforeach()

set(OSTREL_CATALOGUE_SOURCE "${OSTREL_CATALOGUE_DIR}/embedded_catalogues_data.cpp")
set(catalogue_outputs ${OSTREL_CATALOGUE_FILES})
list(TRANSFORM catalogue_outputs REPLACE "^[^:]*:[^:]*:" "")
add_custom_command(
    OUTPUT "${OSTREL_CATALOGUE_SOURCE}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${OSTREL_CATALOGUE_SOURCE}"
            "-DCATALOGUES=${OSTREL_CATALOGUE_FILES}"
            -P "${PROJECT_SOURCE_DIR}/cmake/embed_catalogues.cmake"
    DEPENDS ${catalogue_outputs} "${PROJECT_SOURCE_DIR}/cmake/embed_catalogues.cmake"
    COMMENT "Embedding the catalogues"
    VERBATIM)

# Ostrel's template, extracted from the texts marked where they are written;
# run by hand after changing a text ("cmake --build build --target pot"),
# then msgmerge each po/<lang>.po with it.
find_program(OSTREL_XGETTEXT xgettext)
if(OSTREL_XGETTEXT)
    file(GLOB_RECURSE pot_sources RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/src/*.cpp" "${PROJECT_SOURCE_DIR}/src/*.h")
    list(SORT pot_sources)
    add_custom_target(pot
        COMMAND "${OSTREL_XGETTEXT}" --from-code=UTF-8 --language=C++ --c++
                --keyword=wxTRANSLATE --keyword=wxGetTranslation:1
                --keyword=wxGetTranslation:1,2 --keyword=wxPLURAL:1,2
                --add-comments=TRANSLATORS: --package-name=Ostrel --sort-by-file
                --msgid-bugs-address= -o "${PROJECT_SOURCE_DIR}/po/ostrel.pot" ${pot_sources}
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        VERBATIM)
endif()

# The application's floor is built in src/, which cannot see this folder's
# custom commands: a target of their own runs them first.
add_custom_target(ostrel_catalogues DEPENDS "${OSTREL_CATALOGUE_SOURCE}")
set_source_files_properties("${OSTREL_CATALOGUE_SOURCE}" DIRECTORY "${PROJECT_SOURCE_DIR}/src"
                            PROPERTIES GENERATED TRUE)
target_sources(ostrel_app PRIVATE "${OSTREL_CATALOGUE_SOURCE}")
add_dependencies(ostrel_app ostrel_catalogues)

# The toolkit's stock labels, scroll bars and accessible names and roles, for
# the GUI alone: on Linux this links GTK, which the core and the checker
# must never need.
if(WIN32)
    add_library(ostrel_stock_labels STATIC src/platform/toolkit/msw_stock_labels.cpp
                src/platform/toolkit/msw_scroll_bars.cpp
                src/platform/toolkit/msw_accessible_name.cpp)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OSTREL_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
    add_library(ostrel_stock_labels STATIC src/platform/toolkit/gtk_stock_labels.cpp
                src/platform/toolkit/gtk_scroll_bars.cpp
                src/platform/toolkit/gtk_accessible_name.cpp)
    target_link_libraries(ostrel_stock_labels PRIVATE PkgConfig::OSTREL_GTK3)
endif()
target_link_libraries(ostrel_stock_labels PUBLIC ostrel_platform_api PRIVATE ostrel_warnings)
target_link_libraries(ostrel_pages PUBLIC ostrel_stock_labels)


# The template and every language's catalogue hold every text marked in the
# sources.
if(NOT DEFINED BUILD_TESTING OR BUILD_TESTING)
    add_test(NAME po.catalogues_complete
             COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${PROJECT_SOURCE_DIR}"
                     "-DWORK=${OSTREL_CATALOGUE_DIR}" -P
                     "${PROJECT_SOURCE_DIR}/cmake/check_catalogues.cmake")
endif()
