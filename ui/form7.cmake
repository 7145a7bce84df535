# The main window, the views of its controls, the always-on-top property and its pictures.
target_sources(tintwell_ui PRIVATE
    form7.cpp form7.h form7context.h
    ontop.cpp ontop.h
    mousecodes.cpp mousecodes.h
    picturebox.cpp picturebox.h
    qtclipboard.cpp qtclipboard.h
    savefailure.cpp savefailure.h
    twips.cpp twips.h)

# Our own art, drawn by resources/drawpictures.py; the window icon also serves the
# Configuration dialog (":/tintwell/tintwell.ico").
qt_add_resources(tintwell_ui form7_pictures
    PREFIX /tintwell
    BASE resources
    FILES
        resources/tintwell.ico
        resources/configuration.xpm
        resources/picker.xpm)
