# Compiles the Windows resource with mingw-w64's windres as the Windows build would with rc, reads
# the compiled resource back and checks the icon and the version information in it.
# cmake -DWINDRES= -DPREPROCESSOR= -DIDENTIFY= -DRC= -DICO= -DWORK= -DVERSION= -DNAME= -DSIZES= -P
if(NOT WINDRES)
    message(FATAL_ERROR "x86_64-w64-mingw32-windres is missing (Debian package binutils-mingw-w64-x86-64; scripts/setup.sh installs it)")
endif()

# Windres preprocesses with the target's gcc, which mingw-w64's binutils do not bring; the resource
# includes nothing, so the host's compiler preprocesses it as well.
file(MAKE_DIRECTORY ${WORK})
execute_process(
    COMMAND ${WINDRES} --preprocessor=${PREPROCESSOR} --preprocessor-arg=-E --preprocessor-arg=-xc
            --preprocessor-arg=-DRC_INVOKED -i ${RC} -O res -o ${WORK}/service-window.res
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status)
    message(FATAL_ERROR "windres cannot compile ${RC}:\n${errors}")
endif()
execute_process(COMMAND ${WINDRES} -J res -i ${WORK}/service-window.res -O rc
    RESULT_VARIABLE status OUTPUT_VARIABLE compiled ERROR_VARIABLE errors)
if(status)
    message(FATAL_ERROR "windres cannot read back the compiled resource:\n${errors}")
endif()

# The icon holds every size, and all of it went into the executable's icon group.
execute_process(COMMAND ${IDENTIFY} -format "%w %h\n" ${ICO}
    RESULT_VARIABLE status OUTPUT_VARIABLE identified ERROR_VARIABLE errors)
if(status)
    message(FATAL_ERROR "identify cannot read ${ICO}:\n${errors}")
endif()
set(expected "")
foreach(size IN LISTS SIZES)
    string(APPEND expected "${size} ${size}\n")
endforeach()
if(NOT identified STREQUAL expected)
    message(FATAL_ERROR "${ICO} holds these images (width height):\n${identified}instead of:\n${expected}")
endif()
list(LENGTH SIZES count)
if(NOT compiled MATCHES "\"IDI_ICON1\" 14 /\\* RT_GROUP_ICON \\*/[^\n]*\nBEGIN\n *0, 1, ${count},")
    message(FATAL_ERROR "the compiled resource has no icon group IDI_ICON1 of ${count} images:\n${compiled}")
endif()

string(REPLACE "." ", " numbers "${VERSION}")
foreach(line
        " FILEVERSION ${numbers}, 0\n"
        " PRODUCTVERSION ${numbers}, 0\n"
        "VALUE \"FileVersion\", \"${VERSION}\"\n"
        "VALUE \"ProductVersion\", \"${VERSION}\"\n"
        "VALUE \"ProductName\", \"${NAME}\"\n"
        "VALUE \"FileDescription\", \"${NAME}\"\n"
        "VALUE \"OriginalFilename\", \"service-window.exe\"\n")
    string(FIND "${compiled}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the compiled version information lacks ${line}in:\n${compiled}")
    endif()
endforeach()
if(compiled MATCHES "VALUE \"[A-Za-z]+\", \"\"")
    message(FATAL_ERROR "the compiled version information has an empty value:\n${compiled}")
endif()
if(NOT compiled MATCHES "VALUE \"CompanyName\", \"[^\"]+\"")
    message(FATAL_ERROR "the compiled version information names no company:\n${compiled}")
endif()
