# Test registration. Every test runs through tests/run-isolated, which gives it
# fresh XDG data, cache and runtime folders, so no test touches the real home
# and parallel tests never share a browser profile.

set(QUELVARD_SANDBOX_ENV "")
execute_process(COMMAND id -u OUTPUT_VARIABLE _uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(_uid STREQUAL "0")
    # The engine's sandbox cannot run as root.
    set(QUELVARD_SANDBOX_ENV QTWEBENGINE_DISABLE_SANDBOX=1)
endif()
set(QUELVARD_TEST_ENV QT_QPA_PLATFORM=offscreen ${QUELVARD_SANDBOX_ENV})

# With QUELVARD_SANITIZE: the checks that catch more than the defaults, and
# the suppressions for faults of Qt, the engine and the system (each says why).
set(QUELVARD_ASAN_OPTIONS "")
if(QUELVARD_SANITIZE)
    set(_supp ${PROJECT_SOURCE_DIR}/tests/sanitizers)
    set(QUELVARD_ASAN_OPTIONS
        detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1)
    list(APPEND QUELVARD_TEST_ENV
        LSAN_OPTIONS=suppressions=${_supp}/lsan.supp
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${_supp}/ubsan.supp)
endif()

# quelvard_add_test(<name> LABEL <unit|ui|web|e2e> SOURCES ... [LIBRARIES ...]
#                   [ARGS ...] [RESOURCE_LOCK ...] [TIMEOUT s] [ENVIRONMENT ...])
function(quelvard_add_test name)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBRARIES;ARGS;RESOURCE_LOCK;ENVIRONMENT" ${ARGN})
    if(NOT T_LABEL MATCHES "^(unit|ui|web|e2e)$")
        message(FATAL_ERROR "quelvard_add_test(${name}): LABEL must be unit, ui, web or e2e")
    endif()
    add_executable(${name} ${T_SOURCES})
    set_property(GLOBAL APPEND PROPERTY QUELVARD_TEST_TARGETS ${name})
    target_link_libraries(${name} PRIVATE quelvard_flags Qt6::Test ${T_LIBRARIES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated $<TARGET_FILE:${name}> ${T_ARGS})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(_env ${QUELVARD_TEST_ENV})
    if(QUELVARD_ASAN_OPTIONS)
        set(_asan ${QUELVARD_ASAN_OPTIONS})
        if(T_LABEL MATCHES "^(ui|web)$")
            # Chromium's own deletes, in the engine's library in our process,
            # pass another size than they allocated.
            string(APPEND _asan :new_delete_type_mismatch=0)
        endif()
        list(APPEND _env ASAN_OPTIONS=${_asan})
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS ${T_LABEL}
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${_env};${T_ENVIRONMENT}")
    if(T_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
endfunction()
