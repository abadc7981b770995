# Run by CPack once it has built the Debian package (CPACK_POST_BUILD_SCRIPTS), to finish it as
# Debian's own helpers do. CPack strips the programs but leaves the compiler's .comment section,
# and counts a symbolic link as the file it points to, so the seven program names (links to the
# window program) made Installed-Size four times what the files take. Here the programs lose
# .comment and .note as dh_strip has them, the checksums are made again, Installed-Size is set as
# dpkg-gencontrol reckons it (each file in whole KiB, one for every directory and link), and
# dpkg-deb builds the package again from the same files.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
    list(SORT entries)
    set(kib 0)
    set(md5sums "")
    foreach(entry IN LISTS entries)
        string(FIND "${entry}" "${tree}/DEBIAN" control)
        if(control EQUAL 0)
            continue()
        elseif(IS_SYMLINK "${entry}" OR IS_DIRECTORY "${entry}")
            math(EXPR kib "${kib} + 1")
            continue()
        endif()
        file(READ "${entry}" magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            execute_process(COMMAND strip --remove-section=.comment --remove-section=.note
                "${entry}" COMMAND_ERROR_IS_FATAL ANY)
        endif()
        file(SIZE "${entry}" bytes)
        math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        file(MD5 "${entry}" md5)
        file(RELATIVE_PATH path "${tree}" "${entry}")
        string(APPEND md5sums "${md5}  ${path}\n")
    endforeach()
    file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
    file(READ "${tree}/DEBIAN/control" fields)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" fields
        "${fields}")
    file(WRITE "${tree}/DEBIAN/control" "${fields}")
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
