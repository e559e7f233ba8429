# Installs the build into an empty prefix and checks that the program lands where a Linux desktop looks for it:
# the programs, the menu entry, the icon and the type of budget files.
# cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()

foreach(installed bin/tallyvine bin/tallyvine-cli share/applications/tallyvine.desktop
        share/icons/hicolor/scalable/apps/tallyvine.svg share/mime/packages/tallyvine.xml)
    if(NOT EXISTS ${PREFIX}/${installed})
        message(FATAL_ERROR "${installed} is not installed")
    endif()
endforeach()

function(expect file text)
    file(READ ${PREFIX}/${file} contents)
    string(FIND "${contents}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file} lacks: ${text}")
    endif()
endfunction()

# A file manager starts the program with the budget file's path, and offers it for the budget type.
expect(share/applications/tallyvine.desktop "Exec=tallyvine %f\n")
expect(share/applications/tallyvine.desktop "Icon=tallyvine\n")
expect(share/applications/tallyvine.desktop "MimeType=application/x-tallyvine-budget;\n")
expect(share/mime/packages/tallyvine.xml "<mime-type type=\"application/x-tallyvine-budget\">")
expect(share/mime/packages/tallyvine.xml "<glob pattern=\"*.tvdb\"/>")
expect(share/icons/hicolor/scalable/apps/tallyvine.svg "<svg xmlns=\"http://www.w3.org/2000/svg\"")

# Where the desktop's own tool is there, the type must compile into its database as a desktop would build it.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
    # With the prefix among the data folders the tool has nothing to say but its complaints about the file.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${PREFIX}/share ${UPDATE_MIME_DATABASE}
                            ${PREFIX}/share/mime RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed OR errors)
        message(FATAL_ERROR "update-mime-database: ${errors}")
    endif()
    expect(share/mime/globs2 "application/x-tallyvine-budget:*.tvdb")
endif()
