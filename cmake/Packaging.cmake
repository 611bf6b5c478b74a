# A Debian package of the client, made with cpack from a build tree:
#   cpack --config <build>/CPackConfig.cmake
# It holds what `cmake --install` puts in place (the binary, the .desktop file,
# the icons). dpkg-shlibdeps finds the libraries the binary links; the
# packages the client loads without linking them are added below.

# The Debian package that owns `path`, or empty.
function(quelvard_debian_owner out path)
    set(${out} "" PARENT_SCOPE)
    if(NOT EXISTS "${path}")
        return()
    endif()
    execute_process(COMMAND dpkg-query -S "${path}"
        OUTPUT_VARIABLE _owner ERROR_QUIET RESULT_VARIABLE _status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(_status EQUAL 0)
        string(REGEX REPLACE "^([^:, ]+).*" "\\1" _owner "${_owner}")
        set(${out} "${_owner}" PARENT_SCOPE)
    endif()
endfunction()

# Loaded at run time, so no library scan sees them: the engine's helper
# process, the X platform plugin, and the CJK fonts the lobby and artwork use.
quelvard_debian_owner(_helper_package
    "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}/QtWebEngineProcess")
quelvard_debian_owner(_xcb_package
    "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/libqxcb.so")
set(_runtime_depends ${_helper_package} ${_xcb_package} fonts-noto-cjk)
list(REMOVE_DUPLICATES _runtime_depends)
list(JOIN _runtime_depends ", " _runtime_depends)
set(QUELVARD_DEB_DEPENDS "${_runtime_depends}" CACHE STRING
    "Packages the .deb depends on beyond what dpkg-shlibdeps finds")

# The release the package is built on and for (Debian 12, 13, ...).
set(_debian_release "")
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release _version_id REGEX "^VERSION_ID=")
    string(REGEX REPLACE "^VERSION_ID=\"?([0-9]+)\"?$" "\\1" _debian_release "${_version_id}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelvard)
set(CPACK_PACKAGE_VENDOR "Quelvard")
set(CPACK_PACKAGE_CONTACT "Quelvard maintainers <maintainers@quelvard.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${QUELVARD_DEB_DEPENDS}")
if(_debian_release)
    set(CPACK_DEBIAN_PACKAGE_RELEASE "1+deb${_debian_release}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
