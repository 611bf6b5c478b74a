# Host names, operator tags and desk ids end up inside the addresses, and so
# inside a script and a C++ string literal: refuse what would break out of them.
function(quelvard_check_address_part name value)
    string(FIND "${value}" "\n" _lf)
    string(FIND "${value}" "\r" _cr)
    if(value MATCHES "[\"'\\\\]" OR NOT _lf EQUAL -1 OR NOT _cr EQUAL -1)
        message(FATAL_ERROR
            "${name} = '${value}' would put a quote, a backslash or a line break into an address")
    endif()
endfunction()

# Script mode, for tests: cmake -DNAME=... -DVALUE=... -P AddressCheck.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    quelvard_check_address_part("${NAME}" "${VALUE}")
    message(STATUS "${NAME} accepted")
endif()
