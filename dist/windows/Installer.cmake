# The Windows installer: NSIS, a single setup program with a Start menu shortcut and an uninstaller.
# NSIS rather than WiX: the CMake of Debian 12 (3.25) drives only WiX 3, an MSI needs an upgrade GUID
# kept for ever, and makensis also runs on Linux, so tests/windows/ compiles this installer's script
# here. Only the NSIS generator reads these settings; included from the top-level list after dist/.
if(WIN32)
    set(CPACK_GENERATOR NSIS)
endif()
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${SERVICE_WINDOW_DISPLAY_NAME}")
# Without the version, so that a newer installer finds and removes the one before it.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${CPACK_PACKAGE_NAME})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_PACKAGE_NAME "${SERVICE_WINDOW_DISPLAY_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${SERVICE_WINDOW_DISPLAY_NAME}")
# The Start menu shortcut; its icon is the executable's own.
set(CPACK_PACKAGE_EXECUTABLES service-window "${SERVICE_WINDOW_DISPLAY_NAME}")
set(CPACK_NSIS_MUI_ICON ${SERVICE_WINDOW_ICO})
set(CPACK_NSIS_MUI_UNIICON ${SERVICE_WINDOW_ICO})
# Apps and features shows the icon of the installed executable.
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\service-window.exe")
# No "run now" on the finish page: the installer runs elevated, and so would the browser it starts.
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
