# The picker's copy of the desktop: grabbed screen by screen, or on a Wayland desktop the
# desktop's own screenshot through the XDG desktop portal, over the session bus (Qt D-Bus), the
# only way to see the windows of programs that speak Wayland. The portal on Linux desktops only.
target_sources(tintwell_ui PRIVATE desktopsnapshot.cpp desktopsnapshot.h
    waylanddesktop.cpp waylanddesktop.h)
if(UNIX AND NOT APPLE)
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    target_sources(tintwell_ui PRIVATE
        portalscreenshot.cpp portalscreenshot.h
        portalscreenshotfile.cpp portalscreenshotfile.h)
    target_link_libraries(tintwell_ui PUBLIC Qt6::DBus)
    target_compile_definitions(tintwell_ui PUBLIC TINTWELL_HAVE_PORTAL)
endif()

# Where the compositor's outputs lie and at which scale, asked over the Wayland protocol
# (xdg-output), which a program on XWayland has no other way to learn. libwayland-client is
# opened when the picker first asks, so only its headers are needed here.
find_package(PkgConfig)
if(PkgConfig_FOUND AND UNIX AND NOT APPLE)
    pkg_check_modules(WaylandClient wayland-client)
endif()
target_sources(tintwell_ui PRIVATE waylandoutputs.cpp waylandoutputs.h)
if(WaylandClient_FOUND)
    target_include_directories(tintwell_ui SYSTEM PRIVATE ${WaylandClient_INCLUDE_DIRS})
    target_link_libraries(tintwell_ui PRIVATE ${CMAKE_DL_LIBS})
    target_compile_definitions(tintwell_ui PRIVATE TINTWELL_HAVE_WAYLAND_CLIENT)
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
