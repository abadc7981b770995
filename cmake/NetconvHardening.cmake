# Debian's hardening flags, as dpkg-buildflags gives them to every package: fortified C library
# calls, a strong stack protector, format checks, relocations made read-only and bound at start
# (relro, bindnow), and position-independent executables. Builds instrumented for the sanitizers
# or the fuzzer go without them, and so does a system without dpkg-buildflags.
option(NETCONV_HARDENING "Build with Debian's hardening flags (from dpkg-buildflags)" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NETCONV_HARDENING AND DPKG_BUILDFLAGS AND NOT NETCONV_SANITIZE AND NOT NETCONV_FUZZ)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # Only the hardening: the build type chooses optimisation and debugging information.
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
                ${DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags
            OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(NETCONV_HARDENING_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    # The fortified calls need the optimiser; a Debug build would warn in every file.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${NETCONV_HARDENING_CPPFLAGS}>"
        ${NETCONV_HARDENING_CXXFLAGS})
    add_link_options(${NETCONV_HARDENING_LDFLAGS})
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    message(STATUS "Hardening: ${NETCONV_HARDENING_CPPFLAGS} ${NETCONV_HARDENING_CXXFLAGS} "
        "${NETCONV_HARDENING_LDFLAGS}, PIE")
endif()
