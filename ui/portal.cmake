# The picker's copy of the desktop: grabbed screen by screen, or on a Wayland desktop the
# desktop's own screenshot through the XDG desktop portal, over the session bus (Qt D-Bus), the
# only way to see the windows of programs that speak Wayland. The portal on Linux desktops only.
target_sources(tintwell_ui PRIVATE desktopsnapshot.cpp desktopsnapshot.h)
if(UNIX AND NOT APPLE)
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    target_sources(tintwell_ui PRIVATE
        portalscreenshot.cpp portalscreenshot.h
        portalscreenshotfile.cpp portalscreenshotfile.h)
    target_link_libraries(tintwell_ui PUBLIC Qt6::DBus)
    target_compile_definitions(tintwell_ui PUBLIC TINTWELL_HAVE_PORTAL)
endif()

# Where the compositor's outputs lie and at which scale, asked over the Wayland protocol
# (xdg-output), which a program on XWayland has no other way to learn.
find_package(PkgConfig)
if(PkgConfig_FOUND AND UNIX AND NOT APPLE)
    pkg_check_modules(WaylandClient IMPORTED_TARGET wayland-client)
    pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
    find_program(WAYLAND_SCANNER wayland-scanner)
endif()
target_sources(tintwell_ui PRIVATE waylandoutputs.cpp waylandoutputs.h)
if(WaylandClient_FOUND AND WAYLAND_PROTOCOLS_DIR AND WAYLAND_SCANNER)
    enable_language(C)
    set(xdg_output_xml ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml)
    set(xdg_output_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
    add_custom_command(
        OUTPUT ${xdg_output_dir}/xdg-output-unstable-v1-client-protocol.h
               ${xdg_output_dir}/xdg-output-unstable-v1-protocol.c
        COMMAND ${CMAKE_COMMAND} -E make_directory ${xdg_output_dir}
        COMMAND ${WAYLAND_SCANNER} client-header ${xdg_output_xml}
                ${xdg_output_dir}/xdg-output-unstable-v1-client-protocol.h
        COMMAND ${WAYLAND_SCANNER} private-code ${xdg_output_xml}
                ${xdg_output_dir}/xdg-output-unstable-v1-protocol.c
        DEPENDS ${xdg_output_xml}
        COMMENT "Generating the xdg-output protocol's client code")
    # Generated C, built apart from the project's C++ warning options.
    add_library(tintwell_xdg_output OBJECT ${xdg_output_dir}/xdg-output-unstable-v1-protocol.c
        ${xdg_output_dir}/xdg-output-unstable-v1-client-protocol.h)
    target_link_libraries(tintwell_xdg_output PRIVATE PkgConfig::WaylandClient)
    target_sources(tintwell_ui PRIVATE $<TARGET_OBJECTS:tintwell_xdg_output>)
    target_include_directories(tintwell_ui PRIVATE ${xdg_output_dir})
    target_link_libraries(tintwell_ui PRIVATE PkgConfig::WaylandClient)
    target_compile_definitions(tintwell_ui PRIVATE TINTWELL_HAVE_WAYLAND_CLIENT)
    add_dependencies(tintwell_ui tintwell_xdg_output)
endif()

# When the portal gives no picture on XWayland, the picker shows the X11 windows, each read from
# its own pixels (xcb), since the root window there holds none of them.
target_sources(tintwell_ui PRIVATE x11windowscopy.cpp x11windowscopy.h)
if(PkgConfig_FOUND)
    pkg_check_modules(Xcb IMPORTED_TARGET xcb)
endif()
if(Xcb_FOUND)
    target_link_libraries(tintwell_ui PRIVATE PkgConfig::Xcb)
    target_compile_definitions(tintwell_ui PRIVATE TINTWELL_HAVE_XCB)
endif()
