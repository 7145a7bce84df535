# The Configuration dialog (Form5) and the screen picker (Form1), with its pipette cursor.
target_sources(tintwell_ui PRIVATE
    modalowner.cpp modalowner.h
    form5.cpp form5.h
    form1.cpp form1.h
    keyboardgrab.cpp keyboardgrab.h
    loupe.cpp loupe.h
    pickercursor.cpp pickercursor.h)

# The picker takes the keyboard with a grab of its own on X11, on Qt's connection to the server,
# the one the picker's windows receive their keys on (xcb).
if(TARGET X11::xcb)
    target_link_libraries(tintwell_ui PRIVATE X11::xcb)
    target_compile_definitions(tintwell_ui PRIVATE TINTWELL_HAVE_XCB)
endif()

# A picker that is an ordinary window (framed, not topmost), so a debugger can be used over it.
option(TINTWELL_DEBUG_PICKER "Show the screen picker as an ordinary window, for debugging" OFF)
if(TINTWELL_DEBUG_PICKER)
    target_compile_definitions(tintwell_ui PRIVATE TINTWELL_DEBUG_PICKER)
endif()
