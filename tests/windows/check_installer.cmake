# Makes the Windows installer from this build's install tree with makensis (Debian package nsis):
# the Linux files stand in for the Windows ones, so this checks the installer's script and its
# settings, not the installed program.
# cmake -DCPACK= -DMAKENSIS= -DCONFIG= -DWORK= -DICO= -DNAME= -DLICENSE= -DID= -DREGISTRY_KEY= -P check_installer.cmake
if(NOT MAKENSIS)
    message(FATAL_ERROR "makensis is missing (Debian package nsis; scripts/setup.sh installs it)")
endif()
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

function(expect_lines text where)
    foreach(line IN LISTS ARGN)
        string(FIND "${text}" "${line}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the installer's script lacks\n${line}\nin ${where}")
        endif()
    endforeach()
endfunction()

file(READ ${script} nsis)
expect_lines("${nsis}" ${script}
    "!define MUI_ICON \"${ICO}\""
    "!define MUI_UNICON \"${ICO}\""
    # The project's licence, not CMake's placeholder.
    "!insertmacro MUI_PAGE_LICENSE \"${LICENSE}\"")

# The rest is read after makensis's preprocessor: defines replaced, macros expanded.
execute_process(COMMAND ${MAKENSIS} -PPO ${script}
    RESULT_VARIABLE status OUTPUT_VARIABLE preprocessed ERROR_VARIABLE errors)
if(status)
    message(FATAL_ERROR "makensis -PPO cannot preprocess ${script}:\n${errors}")
endif()
set(where "the output of makensis -PPO ${script}")

# For the current user alone: no elevation asked, and nothing written for all users.
expect_lines("${preprocessed}" "${where}" "\nRequestExecutionLevel user\n")
file(STRINGS ${installer} manifest REGEX "requestedExecutionLevel")
if(NOT manifest MATCHES "requestedExecutionLevel level=\"asInvoker\"")
    message(FATAL_ERROR "the installer's manifest asks for more than the user's rights:\n${manifest}")
endif()
foreach(pattern "RequestExecutionLevel (admin|highest)" "SetShellVarContext all"
        "(WriteReg[A-Za-z]*|DeleteReg[A-Za-z]*( /ifempty)?) (HKLM|SHCTX|HKEY_LOCAL_MACHINE)")
    if(preprocessed MATCHES "\n${pattern}")
        message(FATAL_ERROR "the installer works for all users (${CMAKE_MATCH_0}) in ${where}")
    endif()
endforeach()

# The user's programs folder, and Apps and features of the current user.
set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${REGISTRY_KEY}")
expect_lines("${preprocessed}" "${where}"
    "\nInstallDir \"$LOCALAPPDATA\\Programs\\${NAME}\"\n"
    "\nWriteRegStr HKCU \"${uninstall_key}\" \"DisplayName\" \"${NAME}\"\n"
    "\nWriteRegStr HKCU \"${uninstall_key}\" \"UninstallString\" \"$\\\"$INSTDIR\\Uninstall.exe$\\\"\"\n"
    "\nDeleteRegKey HKCU \"${uninstall_key}\"\n")

# The Start menu shortcut, given the application user model ID (System.AppUserModel.ID, the
# property {9F4C2855-...},5) that the process sets.
set(shortcut "$SMPROGRAMS\\$STARTMENU_FOLDER\\${NAME}.lnk")
expect_lines("${preprocessed}" "${where}"
    "\nCreateShortCut \"${shortcut}\" \"$INSTDIR\\bin\\service-window.exe\"\nPush '${ID}'\nPush '${shortcut}'\nCall SetAppUserModelId\n"
    "\nFunction SetAppUserModelId\n"
    "(&g16,&i4)(\"{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}\",5)")
