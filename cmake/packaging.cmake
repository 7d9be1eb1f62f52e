# The .deb of the vendor's tools: what `cmake --install` installs (tefpack
# and tefrec, the release image they build packages over, their man pages),
# made in the build folder by
#
#   cpack -G DEB
set(CPACK_PACKAGE_NAME tef5-update-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TEF-5 update team")
set(CPACK_PACKAGE_CONTACT "TEF-5 update team <tef-update@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tools that build and check TEF-5 update packages")
set(CPACK_PACKAGE_DESCRIPTION
    "tefpack builds update packages for TEF-5 edition 2.9.2 from a tree of file sets over the \
updater's release image (installed as share/tef/tef5_291), and verifies and lists them; tefrec \
shows, checks, extracts and compacts record files.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The tools are installed as built, with their debug information; the
# package carries them stripped.
set(CPACK_STRIP_FILES ON)
# The libraries tefpack and tefrec link, at the versions dpkg-shlibdeps asks
# for on Debian 12. They are given by hand because dpkg-shlibdeps would read
# every ELF file of the package, the release image too, and make the tools
# depend on the updater's Qt, which they never load: the image is data for
# tefpack.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), liblzma5 (>= 5.1.1alpha+20120614)")
include(CPack)
