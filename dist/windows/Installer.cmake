# The Windows installer: NSIS, a single setup program with a Start menu shortcut and an uninstaller.
# NSIS rather than WiX: the CMake of Debian 12 (3.25) drives only WiX 3, an MSI needs an upgrade GUID
# kept for ever, and makensis also runs on Linux, so tests/windows/ compiles this installer's script
# here. Only the NSIS generator reads these settings; included from the top-level list after dist/.
if(WIN32)
    set(CPACK_GENERATOR NSIS)
endif()
# For the current user, without administrator rights: the project's template (NSIS.template.in)
# asks for no elevation and registers the uninstaller under HKCU; CMake's own asks for it.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_MODULE_PATH})
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${SERVICE_WINDOW_DISPLAY_NAME}")
# Without the version, so that a newer installer finds and removes the one before it.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${CPACK_PACKAGE_NAME})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_PACKAGE_NAME "${SERVICE_WINDOW_DISPLAY_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${SERVICE_WINDOW_DISPLAY_NAME}")
# The Start menu shortcut; its icon is the executable's own.
set(CPACK_PACKAGE_EXECUTABLES service-window "${SERVICE_WINDOW_DISPLAY_NAME}")
# ...with the application user model ID the process sets (the template's SetAppUserModelId).
# CPack writes these values into CPackConfig.cmake unescaped: the backslashes are doubled again.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "  Push '${SERVICE_WINDOW_APP_USER_MODEL_ID}'
  Push '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\${SERVICE_WINDOW_DISPLAY_NAME}.lnk'
  Call SetAppUserModelId")
set(CPACK_NSIS_MUI_ICON ${SERVICE_WINDOW_ICO})
set(CPACK_NSIS_MUI_UNIICON ${SERVICE_WINDOW_ICO})
# Apps and features shows the icon of the installed executable.
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\service-window.exe")
# The finish page offers to start the program: the installer runs as the user, and so would it.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN service-window.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
