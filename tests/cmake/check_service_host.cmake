# Script-mode driver: cmake -DVALUE=<host[:port]> [-DEXPECT_URL=<url>] -P check_service_host.cmake
# Fails (non-zero exit) when VALUE is rejected or the start URL differs from EXPECT_URL.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/ServiceHost.cmake")

validate_service_host("${VALUE}")
message(STATUS "SERVICE_START_URL=${SERVICE_START_URL}")
if(DEFINED EXPECT_URL AND NOT SERVICE_START_URL STREQUAL EXPECT_URL)
    message(FATAL_ERROR "SERVICE_START_URL is \"${SERVICE_START_URL}\", expected \"${EXPECT_URL}\"")
endif()
