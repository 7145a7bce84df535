# X11 and its extensions, found once for every target that needs them: the picker's desktop code
# and the clipboard keeper (Xlib, xcb), the benchmarks (XShm, DAMAGE) and the desktop tests'
# session manager (SM, ICE). Each target links the imported targets of FindX11 (X11::X11,
# X11::Xext, ...); a target that cannot do without one asks for it with tintwell_require_x11.
# X11 stays optional for the program itself: without it (Windows) the picker grabs each screen
# through Qt and there is no clipboard keeper.
if(NOT APPLE AND NOT WIN32)
    find_package(X11 COMPONENTS Xext Xdamage xcb SM ICE)
endif()

# tintwell_require_x11(<what needs it> <component>...)
# Stops the configuration with a clear message when X11 or one of the named components
# (X11, Xext, Xdamage, xcb, SM, ICE) is missing.
function(tintwell_require_x11 what)
    foreach(component IN LISTS ARGN)
        if(NOT TARGET X11::${component})
            message(FATAL_ERROR "${what} needs the X11 library ${component}, which was not found")
        endif()
    endforeach()
endfunction()
