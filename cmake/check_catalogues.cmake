# cmake -DSOURCE=<project> -DWORK=<folder> -P this
# Fails when po/ostrel.pot is not what xgettext extracts from the sources
# now (a text added, changed or removed without updating the template), or
# when a language's catalogue lacks a text of the template.
find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGCMP msgcmp REQUIRED)
file(GLOB_RECURSE sources RELATIVE "${SOURCE}" "${SOURCE}/src/*.cpp" "${SOURCE}/src/*.h")
list(SORT sources)
execute_process(
    COMMAND "${XGETTEXT}" --from-code=UTF-8 --language=C++ --keyword=wxTRANSLATE
            --keyword=wxGetTranslation:1 --keyword=wxGetTranslation:1,2 --keyword=wxPLURAL:1,2
            -o "${WORK}/fresh.pot" ${sources}
    WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
    message(FATAL_ERROR "xgettext failed")
endif()
set(problems "")
foreach(pair "${SOURCE}/po/ostrel.pot;${WORK}/fresh.pot" "${WORK}/fresh.pot;${SOURCE}/po/ostrel.pot")
    list(GET pair 0 have)
    list(GET pair 1 want)
    execute_process(COMMAND "${MSGCMP}" --use-untranslated "${have}" "${want}"
                    RESULT_VARIABLE failed ERROR_VARIABLE why)
    if(failed)
        string(APPEND problems "po/ostrel.pot differs from the sources' texts "
                               "(cmake --build <build> --target pot):\n${why}")
    endif()
endforeach()
file(STRINGS "${SOURCE}/po/LINGUAS" languages REGEX "^[a-zA-Z_]+$")
foreach(language ${languages})
    execute_process(COMMAND "${MSGCMP}" --use-untranslated "${SOURCE}/po/${language}.po"
                            "${WORK}/fresh.pot"
                    RESULT_VARIABLE failed ERROR_VARIABLE why)
    if(failed)
        string(APPEND problems "po/${language}.po lacks texts (msgmerge it):\n${why}")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
