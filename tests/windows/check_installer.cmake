# Makes the Windows installer from this build's install tree with makensis (Debian package nsis):
# the Linux files stand in for the Windows ones, so this checks the installer's script and its
# settings, not the installed program.
# cmake -DCPACK= -DCONFIG= -DWORK= -DICO= -DNAME= -DLICENSE= -P check_installer.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} -G NSIS --config ${CONFIG} -B ${WORK}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status)
    message(FATAL_ERROR "cpack -G NSIS failed (makensis comes with the Debian package nsis):\n${output}")
endif()
file(GLOB installer ${WORK}/*.exe)
file(GLOB_RECURSE script ${WORK}/_CPack_Packages/*/NSIS/project.nsi)
if(NOT installer OR NOT script)
    message(FATAL_ERROR "cpack made no installer or script in ${WORK}:\n${output}")
endif()
file(READ ${script} nsis)
foreach(line
        "CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${NAME}.lnk\" \"$INSTDIR\\bin\\service-window.exe\""
        "!define MUI_ICON \"${ICO}\""
        "!define MUI_UNICON \"${ICO}\""
        # The project's licence, not CMake's placeholder.
        "!insertmacro MUI_PAGE_LICENSE \"${LICENSE}\"")
    string(FIND "${nsis}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the installer's script lacks\n${line}\nin ${script}")
    endif()
endforeach()
