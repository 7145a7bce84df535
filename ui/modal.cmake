# The Configuration dialog (Form5) and the screen picker (Form1), with its pipette cursor.
target_sources(tintwell_ui PRIVATE
    modalowner.cpp modalowner.h
    form5.cpp form5.h
    form1.cpp form1.h
    loupe.cpp loupe.h
    pickercursor.cpp pickercursor.h)

# A picker that is an ordinary window (framed, not topmost), so a debugger can be used over it.
option(TINTWELL_DEBUG_PICKER "Show the screen picker as an ordinary window, for debugging" OFF)
if(TINTWELL_DEBUG_PICKER)
    target_compile_definitions(tintwell_ui PRIVATE TINTWELL_DEBUG_PICKER)
endif()
