# Operator build settings. The channel and its hosts are fixed in the build;
# the client never reads them at run time.

set(QUELVARD_DEMO_PORT 8417 CACHE STRING "Port the demo operator listens on by default")
set(QUELVARD_TEST_PORT 8418 CACHE STRING "Loopback port of the test variant's operator")

set(QUELVARD_CHANNEL_ID 7 CACHE STRING "Operator channel of this build (0 = test build)")
set(QUELVARD_HOST "127.0.0.1:${QUELVARD_DEMO_PORT}" CACHE STRING
    "Host (and optional port) of every channel address without a host of its own")
foreach(_address LOBBY HOME RECHARGE SERVICE FORUM)
    set(QUELVARD_${_address}_HOST "" CACHE STRING
        "Host of the ${_address} address; empty uses QUELVARD_HOST")
endforeach()
set(QUELVARD_OPERATOR_TAG "demo" CACHE STRING "The operator's short name, used in some addresses")
set(QUELVARD_CHAT_DESK_ID "0123456789abcdef0123456789abcdef" CACHE STRING
    "Customer-service chat desk identifier (32 lower-case hex digits)")

if(NOT QUELVARD_CHANNEL_ID MATCHES "^-?[0-9]+$")
    message(FATAL_ERROR "QUELVARD_CHANNEL_ID must be an integer, not '${QUELVARD_CHANNEL_ID}'")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/AddressCheck.cmake)

# quelvard_generate_build_settings(<dir> <host>)
# Writes <dir>/buildsettings.h for one variant of the client. <host> replaces
# QUELVARD_HOST and the per-address hosts when it is not empty.
function(quelvard_generate_build_settings dir host_override)
    set(BUILD_CHANNEL_ID ${QUELVARD_CHANNEL_ID})
    if(host_override)
        set(BUILD_HOST "${host_override}")
        foreach(_address LOBBY HOME RECHARGE SERVICE FORUM)
            set(BUILD_${_address}_HOST "")
        endforeach()
    else()
        set(BUILD_HOST "${QUELVARD_HOST}")
        foreach(_address LOBBY HOME RECHARGE SERVICE FORUM)
            set(BUILD_${_address}_HOST "${QUELVARD_${_address}_HOST}")
        endforeach()
    endif()
    set(BUILD_OPERATOR_TAG "${QUELVARD_OPERATOR_TAG}")
    set(BUILD_CHAT_DESK_ID "${QUELVARD_CHAT_DESK_ID}")

    foreach(_var BUILD_HOST BUILD_LOBBY_HOST BUILD_HOME_HOST BUILD_RECHARGE_HOST
                 BUILD_SERVICE_HOST BUILD_FORUM_HOST BUILD_OPERATOR_TAG BUILD_CHAT_DESK_ID)
        quelvard_check_address_part(${_var} "${${_var}}")
    endforeach()
    if(BUILD_HOST STREQUAL "")
        message(FATAL_ERROR "QUELVARD_HOST must not be empty")
    endif()

    configure_file(${PROJECT_SOURCE_DIR}/src/app/buildsettings.h.in ${dir}/buildsettings.h @ONLY)
endfunction()
