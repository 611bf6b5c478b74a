# A Debian package of the client, made with cpack from a build tree:
#   cpack --config <build>/CPackConfig.cmake
# It holds what `cmake --install` puts in place (the program in games/, its
# manual page in section 6, the .desktop file, the AppStream metainfo, the
# icons) and the Debian files made here: the copyright file and the
# changelog. dpkg-shlibdeps finds the libraries the binary links; the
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
# The client's language: Qt's own Chinese texts (the page's menu, Qt's
# buttons) and the engine's locale file for zh-CN (its own texts and pages).
quelvard_debian_owner(_translations_package
    "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtwebengine_zh_CN.qm")
if(NOT _translations_package)
    set(_translations_package qt6-translations-l10n)
endif()
quelvard_debian_owner(_engine_locales_package
    "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtwebengine_locales/zh-CN.pak")
set(_runtime_depends ${_helper_package} ${_xcb_package} fonts-noto-cjk ${_translations_package}
    ${_engine_locales_package})
list(REMOVE_DUPLICATES _runtime_depends)
list(JOIN _runtime_depends ", " _runtime_depends)
set(QUELVARD_DEB_DEPENDS "${_runtime_depends}" CACHE STRING
    "Packages the .deb depends on beyond what dpkg-shlibdeps finds")

# The release the package is built on and for (Debian 12, 13, ...).
set(_debian_release "")
set(_debian_codename "")
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release _version_id REGEX "^VERSION_ID=")
    string(REGEX REPLACE "^VERSION_ID=\"?([0-9]+)\"?$" "\\1" _debian_release "${_version_id}")
    file(STRINGS /etc/os-release _codename REGEX "^VERSION_CODENAME=")
    string(REGEX REPLACE "^VERSION_CODENAME=\"?([a-z]+)\"?$" "\\1" _debian_codename "${_codename}")
endif()
set(_debian_revision 1)
if(_debian_release)
    set(_debian_revision "1+deb${_debian_release}")
endif()
if(NOT _debian_codename)
    set(_debian_codename unstable)
endif()

# The Debian files of the package, in usr/share/doc/quelvard. The copyright
# file takes the fonts' licence from the text beside them, so the two cannot
# part; the changelog names this package's version.
set(_debian_source ${PROJECT_SOURCE_DIR}/resources/linux/debian)
set(_debian_out ${CMAKE_BINARY_DIR}/debian)
file(READ ${PROJECT_SOURCE_DIR}/tools/artwork/fonts/OFL.txt _ofl)
string(FIND "${_ofl}" "-----" _ofl_start)
string(SUBSTRING "${_ofl}" ${_ofl_start} -1 _ofl)
string(STRIP "${_ofl}" _ofl)
# A paragraph's lines start with a space; an empty line is " .".
string(REPLACE "\n" "\n " _ofl " ${_ofl}")
string(REGEX REPLACE "\n \n" "\n .\n" _ofl "${_ofl}")
string(REGEX REPLACE "\n \n" "\n .\n" QUELVARD_OFL_TEXT "${_ofl}")
configure_file(${_debian_source}/copyright.in ${_debian_out}/copyright @ONLY)
set(QUELVARD_DEB_VERSION "${PROJECT_VERSION}-${_debian_revision}")
set(QUELVARD_DEB_DISTRIBUTION "${_debian_codename}")
configure_file(${_debian_source}/changelog.in ${_debian_out}/changelog.Debian @ONLY)
# Compressed as dpkg-buildpackage does: -n keeps the time out of the file.
execute_process(COMMAND gzip -9nc ${_debian_out}/changelog.Debian
    OUTPUT_FILE ${_debian_out}/changelog.Debian.gz RESULT_VARIABLE _gzip_status)
if(NOT _gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${_debian_out}/changelog.Debian")
endif()
install(FILES ${_debian_out}/copyright ${_debian_out}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quelvard)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelvard)
set(CPACK_PACKAGE_VENDOR "Quelvard")
set(CPACK_PACKAGE_CONTACT "Quelvard maintainers <maintainers@quelvard.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description, in paragraphs; cpack indents it. Read here: cpack
# would escape the apostrophes of a CPACK_PACKAGE_DESCRIPTION_FILE as XML.
file(READ ${_debian_source}/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A game: its program is in /usr/games and its manual page in section 6.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${QUELVARD_DEB_DEPENDS}")
# Chinese input needs the input method's Qt 6 module: fcitx5's is a package
# of its own; IBus's is built into Qt (libqt6gui6), so IBus itself will do.
set(QUELVARD_DEB_RECOMMENDS "fcitx5-frontend-qt6 | ibus" CACHE STRING
    "Packages the .deb recommends: an input method that Qt 6 programs can use")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${QUELVARD_DEB_RECOMMENDS}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${_debian_revision}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
