# The desktop's own screenshot through the XDG desktop portal, over the session bus (Qt D-Bus):
# on a Wayland desktop the only way to see the windows of programs that speak Wayland. Linux
# desktops only; elsewhere the screen is read directly.
if(UNIX AND NOT APPLE)
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    target_sources(tintwell_ui PRIVATE
        portalscreenshot.cpp portalscreenshot.h
        portalscreenshotfile.cpp portalscreenshotfile.h)
    target_link_libraries(tintwell_ui PUBLIC Qt6::DBus)
    target_compile_definitions(tintwell_ui PUBLIC TINTWELL_HAVE_PORTAL)
endif()
