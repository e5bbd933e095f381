# validate_service_host(<value>)
#
# Checks that <value> is a host with an optional port and nothing more of an address:
#   example.com   example.com:8443   192.0.2.10   [2001:db8::1]:8443   (IPv6 in brackets)
# The port must be from 1 to 65535. The host's own grammar is left to the application, which parses
# the start address strictly when it starts and reports an address that is not a web address; only
# what that parsing lets through and the browser engine would not load is checked here.
# On success sets SERVICE_START_URL in the caller's scope; otherwise stops configuration with a
# message naming the problem.

include_guard(GLOBAL)

function(_service_host_fail value reason)
    message(FATAL_ERROR
        "Invalid SERVICE_HOST \"${value}\": ${reason}.\n"
        "SERVICE_HOST must be a host name or address with an optional port, such as "
        "example.com, example.com:8443, 192.0.2.10 or [2001:db8::1]:8443.")
endfunction()

function(validate_service_host value)
    if(value STREQUAL "")
        _service_host_fail("${value}" "the value is empty")
    elseif(value MATCHES "[ \t\r\n]")
        _service_host_fail("${value}" "it contains whitespace")
    elseif(value MATCHES "^([A-Za-z][A-Za-z0-9+.-]*)://")
        _service_host_fail("${value}"
            "it contains a scheme (\"${CMAKE_MATCH_1}://\"); give only the host, the app always uses https")
    elseif(value MATCHES "/")
        _service_host_fail("${value}"
            "it contains a path (\"/\"); give only the host, the app appends its own path")
    elseif(value MATCHES "\\?")
        _service_host_fail("${value}" "it contains a query (\"?\"); give only the host")
    elseif(value MATCHES "#")
        _service_host_fail("${value}" "it contains a fragment (\"#\"); give only the host")
    elseif(value MATCHES "@")
        _service_host_fail("${value}" "it contains user info (\"@\"); credentials do not belong in the host")
    endif()

    # Host and port: an IPv6 address has colons of its own, so it comes in brackets.
    if(value MATCHES "^\\[([^][]*)\\](.*)$")
        set(host "${CMAKE_MATCH_1}")
        set(rest "${CMAKE_MATCH_2}")
        if(host STREQUAL "")
            _service_host_fail("${value}" "the brackets are empty; put an IPv6 address inside them, such as [::1]")
        elseif(NOT rest MATCHES "^(:.*)?$")
            _service_host_fail("${value}" "unexpected text \"${rest}\" after \"]\"; only \":<port>\" may follow")
        endif()
    elseif(value MATCHES "^\\[[^]]*$")
        _service_host_fail("${value}" "the IPv6 address has no closing \"]\"")
    elseif(value MATCHES "[][]")
        _service_host_fail("${value}" "brackets are only allowed around a whole IPv6 address, such as [::1]:8443")
    elseif(value MATCHES ":.*:")
        _service_host_fail("${value}"
            "it looks like an unbracketed IPv6 address; write it in brackets, such as [::1] or [::1]:8443")
    else()
        string(REGEX MATCH "^([^:]*)(.*)$" host_and_rest "${value}")
        set(host "${CMAKE_MATCH_1}")
        set(rest "${CMAKE_MATCH_2}")
        if(host STREQUAL "")
            _service_host_fail("${value}" "the host before the port is empty")
        endif()
        # The browser engine takes a host ending in a number for an IPv4 address and loads nothing
        # when it is not a valid one; the application's parsing takes such a host for a name.
        string(REGEX REPLACE "\\.$" "" name "${host}")
        string(REGEX MATCH "[^.]*$" last_label "${name}")
        set(octet "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])")
        if(last_label MATCHES "^([0-9]+|0[xX][0-9A-Fa-f]*)$"
                AND NOT name MATCHES "^${octet}\\.${octet}\\.${octet}\\.${octet}$")
            if(name MATCHES "^[0-9.]+$")
                _service_host_fail("${value}" "\"${host}\" is not a valid IPv4 address (it needs four numbers from 0 to 255 separated by dots, without leading zeros)")
            endif()
            _service_host_fail("${value}" "invalid host name label \"${last_label}\": the last label cannot be all digits or a hex number, which browsers read as an IPv4 address")
        endif()
    endif()

    if(rest MATCHES "^:(.*)$")
        set(port "${CMAKE_MATCH_1}")
        string(LENGTH "${port}" port_length)
        if(port STREQUAL "")
            _service_host_fail("${value}" "bad port: nothing follows the \":\"; drop it or add a port number")
        elseif(NOT port MATCHES "^[0-9]+$")
            _service_host_fail("${value}" "bad port \"${port}\": it is not a number")
        elseif(port MATCHES "^0[0-9]")
            _service_host_fail("${value}" "bad port \"${port}\": leading zeros are not allowed")
        # Length first: very long digit strings do not compare reliably.
        elseif(port_length GREATER 5 OR port GREATER 65535 OR port EQUAL 0)
            _service_host_fail("${value}" "bad port ${port}: it must be from 1 to 65535")
        endif()
    endif()

    set(SERVICE_START_URL "https://${value}/user/login" PARENT_SCOPE)
endfunction()
