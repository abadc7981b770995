# The Debian package: `cpack -G DEB --config build/CPackConfig.cmake` writes
# build/netconv_VERSION_ARCH.deb from what `cmake --install` installs, under /usr.
set(CPACK_PACKAGE_NAME netconv)
set(CPACK_PACKAGE_VENDOR "the netconv developers")
set(CPACK_PACKAGE_CONTACT "the netconv developers <netconv@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PCB netlist converter for layout systems")
set(CPACK_PACKAGE_DESCRIPTION
    "netconv converts a PCB netlist into the format of a layout system: HalvoCAD,
DK-Magic, CR5000/3000, Allegro, Telesis, PADS or Protel. It sorts the nets with
trailing numbers compared numerically, merges repeated labels, orders the pins
of every net and reports repeated pins.
.
The package holds the batch command line netconv and the window netconv-window,
which shows every step of a conversion, with one program name and desktop
launcher per target format.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its platform plugins, without which no window opens, in a package of their own;
# its Japanese button texts come with the translations, and its texts are set in IPA's
# proportional Mincho face.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/NetconvDebInstalledSize.cmake")
include(CPack)
