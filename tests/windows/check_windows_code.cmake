# Compiles for syntax, with mingw-w64's g++ against the Windows headers it ships and this machine's
# Qt headers, every .cpp of DIRS (under SOURCE) that is not in BUILT: the files only the Windows
# build compiles. Lists are separated by |. Warnings fail, as they would be fixed on Windows.
# HOST_INCLUDES are the host compiler's own folders (/usr/include), which Qt's targets name too:
# mingw-w64 has its own C and C++ library headers.
# cmake -DCXX= -DSOURCE= -DDIRS= -DBUILT= -DINCLUDES= -DHOST_INCLUDES= -DDEFINITIONS= -P check_windows_code.cmake
cmake_policy(VERSION 3.25)
if(NOT CXX)
    message(FATAL_ERROR "x86_64-w64-mingw32-g++-posix is missing (Debian package g++-mingw-w64-x86-64-posix; scripts/setup.sh installs it)")
endif()
foreach(list DIRS BUILT INCLUDES HOST_INCLUDES DEFINITIONS)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

set(windows_only "")
foreach(dir IN LISTS DIRS)
    file(GLOB_RECURSE sources ${SOURCE}/${dir}/*.cpp)
    foreach(source IN LISTS sources)
        if(NOT source IN_LIST BUILT)
            list(APPEND windows_only ${source})
        endif()
    endforeach()
endforeach()
if(NOT windows_only)
    message(FATAL_ERROR "no source file of ${DIRS} is left to Windows: the Windows-only code has moved "
        "or is built here, and this test no longer finds it")
endif()

# The project's own folders with -I, so that warnings in them count; Qt's and QCoro's as system headers.
set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE)
foreach(dir IN LISTS INCLUDES)
    cmake_path(IS_PREFIX SOURCE ${dir} own)
    if(dir IN_LIST HOST_INCLUDES)
        continue()
    elseif(own)
        list(APPEND flags -I${dir})
    else()
        list(APPEND flags -isystem ${dir})
    endif()
endforeach()
# Looked in last, so only where this machine's Qt lacks a Windows-only header of its own.
list(APPEND flags -idirafter ${CMAKE_CURRENT_LIST_DIR}/missing_qt_headers)
foreach(definition IN LISTS DEFINITIONS)
    list(APPEND flags -D${definition})
endforeach()

set(failures "")
foreach(source IN LISTS windows_only)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${SOURCE} OUTPUT_VARIABLE name)
    message(STATUS "Compiling ${name}")
    execute_process(COMMAND ${CXX} ${flags} ${source} RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(status)
        string(APPEND failures "${name}:\n${errors}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "mingw-w64 cannot compile the Windows-only code:\n${failures}")
endif()
