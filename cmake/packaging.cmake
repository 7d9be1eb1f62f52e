# The .deb of the vendor's tools: what `cmake --install` installs (tefpack
# and tefrec, the release image they build packages over, their man pages,
# the copyright file, changelog and README),
# made in the build folder by
#
#   cpack -G DEB
set(CPACK_PACKAGE_NAME tef5-update-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TEF-5 update team")
set(CPACK_PACKAGE_CONTACT "TEF-5 update team <tef-update@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tools that build and check TEF-5 update packages")
# The extended description as Debian wants it: lines of at most 80
# characters (CPack puts the summary before it and the leading blanks).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "tefpack builds update packages for TEF-5 edition 2.9.2 from a tree of file
sets over the updater's release image (installed as /usr/lib/tef/tef5_291,
statically linked), and verifies and lists them; tefrec shows, checks,
extracts and compacts record files; tefverify runs a package only when a key
the machine trusts signed it, and then exactly the bytes it verified.")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The tools are installed as built, with their debug information; the
# package carries them stripped.
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps reads every ELF file of the package: tefpack and tefrec
# need the C and C++ runtimes; the release image needs nothing (its windows
# are compressed data inside it, and never run here).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# What Debian wants in /usr/share/doc/<package>: the copyright file, the
# changelog compressed as dpkg installs it (gzip -9n, no name or time in the
# header), and the README the tools' --help points to.
set(TEF_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${TEF_CHANGELOG}
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog > ${TEF_CHANGELOG}
                   DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
                   COMMENT "Compressing the package's changelog")
add_custom_target(tef_changelog ALL DEPENDS ${TEF_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${TEF_CHANGELOG}
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian is told about the release image (the file says why).
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
include(CPack)
