# The Configuration dialog (Form5) and the screen picker (Form1), with the pipette cursor.
target_sources(tintwell_ui PRIVATE
    modalowner.cpp modalowner.h
    form5.cpp form5.h
    form1.cpp form1.h
    keyboardgrab.cpp keyboardgrab.h
    devicepointer.cpp devicepointer.h
    loupe.cpp loupe.h
    pickercursor.cpp pickercursor.h
    screengrab.cpp screengrab.h
    screengrabx11.cpp screengrabx11.h)

qt_add_resources(tintwell_ui "picker_cursor"
    PREFIX "/tintwell/picker"
    BASE resources
    FILES resources/pipette.cur)

# On X11 the picker keeps its copies of the screens on the server (libX11) and draws from them
# there: no pixel travels to the program and back, which keeps a 4K screen as quick to open as a
# small one. Its arrow keys move the pointer by one device pixel (Qt alone moves it by whole
# logical pixels). Elsewhere the copies are Qt's grab, held in memory.
find_package(X11)
if(X11_FOUND)
    target_link_libraries(tintwell_ui PRIVATE X11::X11)
    target_compile_definitions(tintwell_ui PRIVATE TINTWELL_HAVE_X11)
endif()

# A picker that is an ordinary window (framed, not topmost), so a debugger can be used over it.
option(TINTWELL_DEBUG_PICKER "Show the screen picker as an ordinary window, for debugging" OFF)
if(TINTWELL_DEBUG_PICKER)
    target_compile_definitions(tintwell_ui PRIVATE TINTWELL_DEBUG_PICKER)
endif()
